// Keeps the library non-empty while the kit has no sources of its own.
