// Rooms: the flood fill, the `rooms` legend, the textured floors and walls, ceilings and lamps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "house.hpp"
#include "plan_cases.hpp"

namespace {

using house_test::BadCase;
using house_test::ComponentOf;
using house_test::Find;
using house_test::Replace;

// Two rooms below joined by a doorway, one with a staircase up into the attic's stairwell.
const char* kRooms = R"(house 3
runDirection Left
kidsFacing S
plan
##############
#a...#.......#
#.=..#...kkk.#
#.=..D.......#
#.=..#.......#
#....#....^..#
##############
end
storey 1
plan
##############
#b...........#
#._..........#
#._..........#
#._..........#
#...........c#
##############
end
stairs
climb N steps 6
end
spots
a Crouch facing S dog E
b StandUp facing S dog E
c Crouch facing W dog W
end
rooms
at 2 7 floor tiles wall brick lamp cool
at 2 3 storey 1 lamp none
end
)";

// Uses EXPECT because gtest's ASSERT cannot return from a function that yields a value. A failed
// compile is therefore recorded but the caller carries on with whatever scene came back.
house::Result Compiled(const std::string& text) {
  auto r = house::Compile(text, "Map3.txt", 3);
  EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  return r;
}

// Every object under `o` whose name starts with `prefix`.
void Each(const house::Json& o, const std::string& prefix, const std::function<void(const house::Json&)>& f) {
  // A prefix match, since parts are numbered: `Floor` finds Floor0, Floor1 and so on. The search
  // starts with `o` itself and continues below a match, so nested matches are visited too.
  if (o.value("name", "").rfind(prefix, 0) == 0) f(o);
  if (o.contains("children"))
    for (auto& c : o["children"]) Each(c, prefix, f);
}

// Expects the part's first component to be the one with the material; a material without a texture
// gives an empty string.
std::string Texture(const house::Json& part) {
  return part["components"][0]["fields"]["material"].value("texture", "");
}

TEST(HouseRooms, FloodFillStopsAtWallsAndDoorwaysAndNeverJoinsStoreys) {
  house::Plan plan;
  std::vector<house::Diagnostic> errors;
  ASSERT_TRUE(house::Parse(kRooms, "Map3.txt", plan, errors));
  const house::RoomMap m = house::FloodRooms(plan);
  ASSERT_EQ(m.count(), 3);
  // Both storeys share one grid, stacked by rows, so attic row 2 is grid row `up + 2`. Storey 0's
  // rows can be used as they are.
  const int up = plan.storeys[1].firstRow;
  EXPECT_EQ(m.id[1][1], 0) << "the west room, first in reading order";
  EXPECT_EQ(m.id[1][6], 1) << "the east room";
  EXPECT_EQ(m.id[3][5], -1) << "the doorway belongs to no room";
  EXPECT_EQ(m.id[0][0], -1) << "walls neither";
  EXPECT_EQ(m.id[2][2], 0) << "the staircase stands in its room";
  EXPECT_EQ(m.id[up + 2][2], 2) << "the stairwell is the attic's, not the room below";
  // Rooms are 5 rows deep: 4 columns west of the wall give 20 cells, 7 columns east give 35, and
  // the undivided attic has 12, giving 60. The staircase and stairwell cells are counted in.
  EXPECT_EQ(m.cells[0].size(), 20u);
  EXPECT_EQ(m.cells[1].size(), 35u);
  EXPECT_EQ(m.cells[2].size(), 60u);
}

TEST(HouseRooms, LegendLooksGoOnTheirRoomAndTheRestGetDefaults) {
  auto r = Compiled(kRooms);
  EXPECT_EQ(r.roomCount, 3);
  const house::Json& root = r.scene["objects"][0];
  // The number in a room's object name is its FloodRooms id. The legend's `at 2 7` counts from 1,
  // so it points at grid row 1, column 6, which is in room 1.
  const house::Json* east = Find(root, "Room1");
  ASSERT_NE(east, nullptr);
  int floors = 0, walls = 0;
  Each(*east, "Floor", [&](const house::Json& p) {
    ++floors;
    EXPECT_EQ(Texture(p), "Textures/Tiles");
  });
  Each(*east, "Wall", [&](const house::Json& p) {
    ++walls;
    EXPECT_EQ(Texture(p), "Textures/Brick");
  });
  // The texture checks run once per part found, so with no parts they would pass unnoticed; the
  // counts rule that out.
  EXPECT_GE(floors, 1);
  EXPECT_GE(walls, 4) << "a face on each side of the room";
  // Tiles tiled one picture a metre: the panel's size is its texture scale.
  const house::Json* floor = Find(*east, "Floor0");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ((*floor)["components"][0]["fields"]["material"]["textureScale"][0], (*floor)["scale"][0]);
  EXPECT_EQ((*floor)["components"][0]["fields"]["material"]["textureScale"][1], (*floor)["scale"][2]);
  // A cool lamp in the east room, none in the attic, a warm default in the west room.
  const house::Json* lamp = Find(*east, "Light");
  ASSERT_NE(lamp, nullptr);
  const house::Json* light = ComponentOf(*lamp, "Light");
  ASSERT_NE(light, nullptr);
  EXPECT_EQ((*light)["fields"]["type"], "Point");
  // Cool is tested as more blue than red, which leaves the exact shade free to change.
  EXPECT_GT((*light)["fields"]["color"][2].get<float>(), (*light)["fields"]["color"][0].get<float>());
  EXPECT_EQ(Find(*Find(root, "Room2"), "Lamp"), nullptr);
  const house::Json* west = Find(root, "Room0");
  ASSERT_NE(Find(*west, "Lamp"), nullptr);
  // The west room has no legend line, so its floor texture must come from the defaults.
  Each(*west, "Floor", [&](const house::Json& p) { EXPECT_NE(Texture(p), ""); });
}

TEST(HouseRooms, CeilingsCoverEveryStoreyButTheStairwell) {
  auto r = Compiled(kRooms);
  house::Plan plan;
  std::vector<house::Diagnostic> errors;
  // Parsed a second time because the compiled result is read as a scene here, while the loop needs
  // the grid and the storey heights.
  ASSERT_TRUE(house::Parse(kRooms, "Map3.txt", plan, errors));
  const house::Json& root = r.scene["objects"][0];
  // Which cell centres (x, z) at which height the ceiling panels cover.
  auto covered = [&](float x, float y, float z) {
    // A point counts as covered when it lies strictly inside a panel's footprint and within 0.1 of
    // its height. Cell centres are tested, so panels meeting at cell edges raise no question of
    // which one owns the point. Objects without a scale are skipped.
    bool hit = false;
    Each(root, "Ceiling", [&](const house::Json& p) {
      if (!p.contains("scale")) return;
      const float px = p["position"][0], py = p["position"][1], pz = p["position"][2];
      const float sx = p["scale"][0], sz = p["scale"][2];
      hit = hit || (std::abs(px - x) < sx / 2 && std::abs(pz - z) < sz / 2 && std::abs(py - y) < 0.1f);
    });
    return hit;
  };
  const int up = plan.storeys[1].firstRow;
  // A ceiling hangs at the top of its own storey's walls, so each storey is looked up at its own
  // height.
  const float low = plan.storeys[0].floor + plan.storeys[0].wallHeight;
  const float high = plan.storeys[1].floor + plan.storeys[1].wallHeight;
  // Both storeys are drawn with the same rows and columns, so one pair of indices names a cell and
  // the cell right above it.
  for (int row = 0; row < plan.storeys[0].rows; ++row)
    for (int col = 0; col < plan.cols(); ++col) {
      float x, z;
      house::CellCentre(plan, row, col, x, z);
      // Looks at the attic cell above: the hole in the lower ceiling follows the stairwell `_`,
      // not the stairs drawn below. That leaves out 3 of the 98 cells (column 2, rows 2 to 4),
      // while cells under walls must be covered too.
      const bool well = plan.grid[up + row][col].kind == house::CellKind::Well;
      EXPECT_EQ(covered(x, low, z), !well) << "ground floor row " << row << " col " << col;
      EXPECT_TRUE(covered(x, high, z)) << "attic row " << row << " col " << col;
    }
}

TEST(HouseRooms, BadLegendLinesGiveFileLineColumn) {
  const std::string p = kRooms;
  house_test::ExpectErrorsAt({
      {"unknown texture", Replace(p, "floor tiles", "floor marble"), 32, 14, "unknown texture 'marble'"},
      {"unknown lamp", Replace(p, "lamp cool", "lamp disco"), 32, 36, "unknown lamp 'disco'"},
      {"unknown property", Replace(p, "wall brick", "roof brick"), 32, 20, "unknown room property 'roof'"},
      {"on a wall", Replace(p, "at 2 7", "at 1 1"), 32, 1, "is not in a room"},
      {"in a doorway", Replace(p, "at 2 7", "at 4 6"), 32, 1, "is not in a room"},
      {"outside the plan", Replace(p, "at 2 7", "at 9 7"), 32, 1, "outside storey 0's plan"},
      {"two lines, one room", Replace(p, "at 2 3 storey 1", "at 5 12"), 33, 1, "already has its looks on line 32"},
      {"no place", Replace(p, "at 2 7 floor", "floor"), 32, 1, "'at ROW COLUMN'"},
      {"a value missing", Replace(p, "lamp cool", "lamp"), 32, 31, "'lamp' needs a value"},
  });
}

}  // namespace
