// The types this test program may load: its module's (with their dependencies) and its own.
#include "support/test_types.hpp"

#include "engine/core/register_types.hpp"

void RegisterScenesTestTypes();       // in its test file
void RegisterInstantiateTestTypes();  // in its test file

void testsupport::RegisterTestTypes() {
  engine::RegisterCoreTypes();
  RegisterScenesTestTypes();
  RegisterInstantiateTestTypes();
}
