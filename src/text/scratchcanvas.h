#pragma once
// The scratch measuring canvas: one kit document for the whole process with
// one open 70 x 70 point page (top-down), written to canvas_.pdf in the cache
// folder as a scratch file (not synced to the disk). Measuring code (sizes of placed images, text, paths) makes its kit
// objects on it and deletes them again; real pages are never drawn on it.
//
// Threads: main thread only; the canvas is process-wide.

typedef struct PDF_s PDF;

// The open canvas, opened on first demand; null when the kit object or its
// document cannot be made.
PDF* open_canvas();
// The open canvas or null, without opening one.
PDF* get_canvas();
// Ends and deletes the canvas (nothing when none is open). Called at the
// start of each document export and at the end of the run.
void close_canvas();
