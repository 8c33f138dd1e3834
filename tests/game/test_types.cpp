// The types this test program may load: its module's (with their dependencies) and its own.
#include "support/test_types.hpp"

#include "aids/test_aid.hpp"
#include "game/register_types.hpp"

void RegisterProbesTypes();  // in its test file

void testsupport::RegisterTestTypes() {
  game::RegisterTypes();
  RegisterProbesTypes();
  engine::ComponentRegistry::Register<game_test::TestAid>("TestAid");
}
