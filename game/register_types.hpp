#pragma once

namespace game {

/// Makes every game type (and, first, every engine type) known to scene files. Front-ends, test
/// fixtures and benchmarks call it once before loading anything; calling it again does nothing.
void RegisterTypes();

}  // namespace game
