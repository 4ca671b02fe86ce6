#pragma once

namespace kel::viewer {

// Hands the memory the process has freed back to the system: the heap keeps freed blocks of the
// decoding threads for reuse, which for a resident program that seldom decodes is memory held for
// nothing. Also drops the cached pixmaps.
void releaseFreedMemory();

// From now on every heap block of 1 MiB or more (a decoded picture, a file read whole) has memory of
// its own that goes back to the system the moment it is freed. Left to itself the heap raises that
// threshold after such frees, and the decoding threads' heaps then keep tens of megabytes each that
// a trim cannot reach. Applies to the whole process; safe to call more than once.
void mapLargeBlocksApart();

} // namespace kel::viewer
