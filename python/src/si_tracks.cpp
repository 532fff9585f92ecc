// Offline tracks and track files: added once that family is in the library.
#include "binding.h"

namespace zarnpy {

void bindTracks(SiClass&)
{
}

}  // namespace zarnpy
