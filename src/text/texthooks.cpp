#include "text/texthooks.h"

#include "base/hookstore.h"

namespace text {

namespace {
const cstring stNoChunk;
// The caller's text, which outlives its scope object.
const cstring* stChunk = &stNoChunk;
}  // namespace

void set_hooks(const hooks& h) { hook_store<hooks>() = h; }

const hooks& get_hooks() { return hook_store<hooks>(); }

const cstring& current_chunk() { return *stChunk; }

chunk_scope::chunk_scope(const cstring& chunk) : fBefore(stChunk) { stChunk = &chunk; }

chunk_scope::~chunk_scope() { stChunk = fBefore; }

}  // namespace text
