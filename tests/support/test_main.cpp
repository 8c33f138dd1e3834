// Main of every test program: registers the types its tests load (the program's own
// test_types.cpp lists them), then runs the tests.
#include <gtest/gtest.h>

#include "support/test_types.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::RegisterTestTypes();
  return RUN_ALL_TESTS();
}
