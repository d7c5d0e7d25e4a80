/*
 * Hands out two paths that the build defines as macros.
 */
#include "support/build_paths.h"

namespace km_test {
const char* DataDir() { return KM_BUILD_DATA_DIR; }
const char* GameBinary() { return KM_BUILD_GAME_BINARY; }
}  // namespace km_test
