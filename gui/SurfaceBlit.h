#pragma once

class CDIB;

// Copies the whole of `source` into `target` with its top-left corner at (x, y), opaque (all
// four bytes), clipped to the target: rows or columns that fall outside are left out. The
// widgets put their grooves and handles into their frames with it.
//
// Threads: the UI thread only.
void copySurfaceInto(const CDIB& source, CDIB& target, long long x, long long y);

// Overwrites `target` with `source` where both have pixels (the part both sizes share).
void copySurface(const CDIB& source, CDIB& target);
