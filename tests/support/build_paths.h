#pragma once
// Where this build keeps the shipped data and the game binary. The paths are compiled into
// one source file only, so the rest of the tests compile the same in any checkout.
namespace km_test {
const char* DataDir();
const char* GameBinary();
}  // namespace km_test

#define KM_DATA_DIR ::km_test::DataDir()
#define KM_GAME_BINARY ::km_test::GameBinary()
