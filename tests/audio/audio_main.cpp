// The audio suite records through OpenAL Soft's wave output instead of the
// silent device the other suites use; the choice has to be made before any device opens.
#include <gtest/gtest.h>

#include "audio/recording.h"

int main(int argc, char** argv) {
  audiotest::ConfigureWaveOutput();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
