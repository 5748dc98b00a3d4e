#pragma once
// Close watches: functions told of every document that leaves the list of
// open documents (IDocumentList::DocumentClosed), without a log line, so
// that state kept for one document goes with it.
//
// State: process-wide list of functions, kept for the run.
// Threads: main thread only.

class cdocument;

namespace closewatch {

using watch = void (*)(const cdocument* doc);

// Adds w; adding it again changes nothing.
void add(watch w);
// Tells every watch, in the order they were added, that doc is closing.
void closing(const cdocument* doc);

}  // namespace closewatch
