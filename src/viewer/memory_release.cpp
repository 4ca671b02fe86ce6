#include "memory_release.h"

#include <QPixmapCache>

#include <malloc.h>

namespace kel::viewer {

void releaseFreedMemory()
{
    QPixmapCache::clear();
#if defined(__GLIBC__)
    ::malloc_trim(0); // every arena, also the free pages between blocks still in use
#endif
}

void mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20); // a fixed value also keeps the heap from raising it
#endif
}

} // namespace kel::viewer
