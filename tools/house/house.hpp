// House compiler: plain-text floor plans (resources/Maps/src/MapN.txt) to map scene files
// (resources/Maps/MapN.json). Parsing, content checks and scene emission; the CLI is main.cpp.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace house {

using Json = nlohmann::ordered_json;

/// One problem in a floor plan, located by file, line and column (both 1-based; column 0 = whole line).
struct Diagnostic {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
  std::string ToString() const;  ///< "file:line:column: message"
};

enum class Facing { North, East, South, West };  ///< +z, +x, -z, -x
/// Stair: a staircase's run ('='); Well: the open stairwell over a run ('_'); Shaft: an elevator station ('@').
/// Window: a window in an outer wall ('%').
enum class CellKind { Outside, Floor, Wall, Door, Furniture, Spot, Marker, Start, Stair, Well, Shaft, Window };

/// What a furniture letter builds. Plain boxes for names it does not know; the kinds after Crate
/// are not furniture at all but tap targets that stand over a spot (`in X` on the spot's line).
enum class FurnitureKind {
  Box,
  Bed,
  Sofa,
  Table,
  Shelves,
  Wardrobe,
  Cupboard,
  Fridge,
  Bath,
  Plant,
  Counter,
  Curtain,  ///< animated prop: the cloth folds aside
  Panel,    ///< dismantlable prop: a screwed panel drops
  Crate,    ///< shootable prop: a stack of boxes bursts
  // Decor and landmarks (decor.cpp): the first three lie flat or hang on a wall over open floor.
  Rug,
  Painting,
  Clock,
  Tv,
  Piano,
  Fireplace,
  Aquarium,
  Bookcase,
  FloorLamp,
  ToyBox,
  BigPlant,
};

struct SpotDef {
  char letter = 0;
  int hide = 0;  ///< hide pose (0 standing, 1 crouching, 2 lying, 3 lying on the back)
  Facing facing = Facing::South;
  bool hasDog = false;
  Facing dog = Facing::South;  ///< side of the spot's cell where its dog marker sits
  char cover = 0;              ///< furniture letter standing over the spot (`in X`), 0 for none
  int coverColumn = 0;
  int line = 0;
  bool used = false;
};

struct FurnitureDef {
  char letter = 0;
  std::string name;
  float height = 1.0f;
  float color[3] = {0.6f, 0.45f, 0.3f};
  bool interactIgnored = false;  ///< taps go through it (curtains, glass)
  FurnitureKind kind = FurnitureKind::Box;
  bool hasColor = false;   ///< a colour was given (else the kind's own)
  bool hasHeight = false;  ///< a height was given (else the kind's own)
  bool hasWall = false;    ///< `on N|E|S|W`: the wall it hangs on or backs onto
  Facing wall = Facing::North;
  int wallColumn = 0;
  int line = 0;
  bool used = false;
  /// Wardrobes, cupboards, fridges and the props open or burst on a tap when they stand over a spot.
  bool CanCover() const;
  bool IsProp() const {
    return kind == FurnitureKind::Curtain || kind == FurnitureKind::Panel || kind == FurnitureKind::Crate;
  }
  /// A rug on the floor, a painting or a clock on a wall: its cells stay open floor.
  bool IsFlat() const {
    return kind == FurnitureKind::Rug || kind == FurnitureKind::Painting || kind == FurnitureKind::Clock;
  }
  bool IsDecor() const { return kind >= FurnitureKind::Rug; }
};

/// A hinged door in a doorway cell drawn with a digit.
struct DoorDef {
  char digit = 0;
  Facing hinge = Facing::West;   ///< the jamb the leaf hangs on
  Facing swing = Facing::South;  ///< the side it opens to
  float open = 90;               ///< degrees it turns
  float timeBeforeReset = 10;    ///< seconds open, 0 or less: for good
  bool enabled = true;           ///< false: a locked door that taps never open
  int line = 0;
  bool used = false;
};

/// One storey of the house. Storeys are stacked cell on cell; in `Plan::grid` storey k's rows follow
/// storey k-1's after one row of outside, each storey padded to the same number of rows.
struct StoreyDef {
  int index = 0;
  float floor = 0;        ///< height of its floor
  float wallHeight = 0;   ///< its walls: up to the next storey's slab, or `height` on the top storey
  bool floorSet = false;  ///< `floor` was given
  float height = -1;      ///< `height` given on its line, else the house's
  int line = 0;
  int firstRow = 0;
  int rows = 0;
};

/// A staircase from the `stairs` legend, in reading order of the runs drawn with '='.
struct StairsDef {
  Facing climb = Facing::North;
  int steps = 0;
  float rise = -1;  ///< given height of one step, or -1
  int line = 0;
  int column = 0;
  // Found in the plan: the run's cells along the climb, and the cells the seeker stands on.
  std::vector<int> rows, cols;
  int bottomRow = -1, bottomCol = -1;  ///< the foot, on the run's storey
  int topRow = -1, topCol = -1;        ///< the landing past the run's end, on the storey above
};

/// An elevator pair from the `elevators` legend (optional), in reading order of the lower stations.
struct ElevatorDef {
  int cabinStorey = -1;  ///< the storey whose station holds the cabin at start; -1: the lower one
  int line = 0;
  int column = 0;
  // Found in the plan: the two stacked stations and the side they open to.
  int lowerRow = -1, upperRow = -1, col = -1;
  Facing front = Facing::South;
};

/// A word of a legend line and its 1-based column.
struct Word {
  std::string text;
  int column = 0;
};

struct Cell {
  CellKind kind = CellKind::Outside;
  char ch = ' ';
  int line = 0;
  int column = 0;
};

/// A bonus lying on a floor cell (the `bonuses` legend): a pickup of a kind, a reveal pad or a
/// footprint pad. Row and column count from 1 in its storey's plan.
struct BonusDef {
  enum class What { Pickup, Zone, Footprints };
  What what = What::Pickup;
  int bonus = 0;  ///< BonusManager.Bonus of a pickup: 1 compass, 2 X-ray, 3 dog, 4 stick
  int row = 0, col = 0, storey = 0;
  int line = 0, column = 0;
};

/// A search aid standing free on a floor cell (the `aids` legend): 0 X-ray, 1 compass, 2 stick,
/// 3 dog. Row and column count from 1 in its storey's plan.
struct AidDef {
  int kind = 0;
  int row = 0, col = 0, storey = 0;
  Facing facing = Facing::South;
  int line = 0, column = 0;
};

/// A `rooms` legend line: the room holding a cell gets these looks. Row and column count from 1 in
/// its storey's plan; a look left out (-1) is the default one.
struct RoomDef {
  int row = 0, col = 0, storey = 0;
  int floor = -1, wall = -1;  ///< indices into RoomTextures()
  int lamp = -1;              ///< 0 warm, 1 cool, 2 none
  int line = 0, column = 0;
};

/// A parsed floor plan. Row 0 is the top of the drawing (north, largest z).
struct Plan {
  std::string file;
  int index = -1;
  int indexLine = 0;
  float cell = 1.0f;
  float wallHeight = 2.8f;
  float doorHeight = 2.1f;
  int runDirection = 0;  ///< Kid.RunDirection: 0 right, 1 left, 2 random
  Facing kidsFacing = Facing::South;
  float timePerFind = 10.0f;
  float starGoal = 120.0f;
  std::vector<std::vector<Cell>> grid;
  std::vector<SpotDef> spots;
  std::vector<FurnitureDef> furniture;
  std::vector<DoorDef> doors;
  std::vector<StoreyDef> storeys;  ///< at least one once parsed
  std::vector<StairsDef> stairs;
  std::vector<ElevatorDef> elevators;
  int stairsLine = 0, elevatorsLine = 0;  ///< where their legends start (0: none)
  std::vector<BonusDef> bonuses;
  std::vector<AidDef> aids;
  std::vector<RoomDef> rooms;
  int rows() const { return static_cast<int>(grid.size()); }
  int cols() const { return grid.empty() ? 0 : static_cast<int>(grid[0].size()); }
  const SpotDef* FindSpot(char c) const;
  const FurnitureDef* FindFurniture(char c) const;
  const DoorDef* FindDoor(char c) const;
};

/// Cells in reading order that hold a given kind.
struct GridPos {
  int row = 0, col = 0;
};

struct NavGraph {
  std::vector<GridPos> nodes;
  std::vector<std::pair<int, int>> links;  ///< node indices, first < second
  std::vector<int> doorNodes;              ///< nodes in a doorway with a hinged door, reading order
  /// Taps that move the seeker between storeys: each staircase's foot and landing nodes, each elevator
  /// pair's two front nodes (-1 where the plan has none), in legend order.
  std::vector<std::pair<int, int>> stairLinks;
  std::vector<std::pair<int, int>> elevatorLinks;
};

struct Result {
  bool ok = false;
  std::vector<Diagnostic> errors;
  std::vector<Diagnostic> warnings;  ///< worth a look, but the house still compiles
  Json scene;                        ///< the scene file when ok
  int spotCount = 0;
  int markerCount = 0;
  int roomCount = 0;
};

/// Parses, checks and emits. `expectedIndex` (from the file name MapN.txt, or -1) must match the
/// plan's `house` line so the root object is named "Map" + index.
Result Compile(const std::string& text, const std::string& fileLabel, int expectedIndex = -1);

/// Index N of a file named ".../MapN.txt", or -1.
int IndexFromFileName(const std::string& path);

/// Compact but line-broken scene text (one object per line block) ending with a newline.
std::string SceneText(const Json& scene);

// --- steps, exposed for tests ---
bool Parse(const std::string& text, const std::string& fileLabel, Plan& plan, std::vector<Diagnostic>& errors);
void Check(const Plan& plan, int expectedIndex, std::vector<Diagnostic>& errors);
NavGraph BuildNav(const Plan& plan);
Json Emit(const Plan& plan, const NavGraph& nav);

// --- storeys, staircases and elevators (storeys.cpp) ---
/// Reads a `storey N [floor F] [height H]` line; false when the line is not one.
bool StoreyLine(const std::vector<Word>& words, int line, Plan& plan, std::vector<Diagnostic>& errors);
void StairsLine(const std::vector<Word>& words, int line, Plan& plan, std::vector<Diagnostic>& errors);
void ElevatorLine(const std::vector<Word>& words, int line, Plan& plan, std::vector<Diagnostic>& errors);
/// After the grid is built: storey heights, and each staircase and elevator found in the plan.
void ResolveStoreys(Plan& plan, std::vector<Diagnostic>& errors);
/// The storey a grid row belongs to (the first for separator rows before it).
const StoreyDef& StoreyAt(const Plan& plan, int row);
float FloorAt(const Plan& plan, int row);
/// Whether the house has floor under this cell (not over a stairwell or a shaft the cabin passes).
bool HasFloor(const Plan& plan, int row, int col);
/// The same cell one storey up or down (-1 when there is none).
int RowAbove(const Plan& plan, int row);
int RowBelow(const Plan& plan, int row);
/// Adds the stair and elevator links to a walking graph whose node ids are `id`.
void AddStoreyLinks(const Plan& plan, const std::vector<std::vector<int>>& id, NavGraph& nav);

// --- what the seeker sees at start (start_view.cpp) ---
/// Errors for a kid marker near the start or out of its view; warnings for spots in plain sight.
void CheckStartView(const Plan& plan, std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings);

// --- bonuses lying in the house (bonuses.cpp) ---
void BonusLine(const std::vector<Word>& words, int line, Plan& plan, std::vector<Diagnostic>& errors);
/// The grid cell of a place given by row and column counted from 1 in a storey's plan; false when it
/// lies outside that plan (or the storey does not exist).
bool StoreyCell(const Plan& plan, int storey, int row1, int col1, int& row, int& col);
/// As StoreyCell, and an error at the legend line's place when the cell lies outside the plan.
bool PlacedCell(const Plan& plan, int storey, int row1, int col1, int line, int column, int& row, int& col,
                std::vector<Diagnostic>& errors);
/// The grid cell of a bonus; false when it lies outside its storey's plan.
inline bool BonusCell(const Plan& plan, const BonusDef& d, int& row, int& col) {
  return StoreyCell(plan, d.storey, d.row, d.col, row, col);
}
void CheckBonuses(const Plan& plan, std::vector<Diagnostic>& errors);

// --- search aids standing in the house (aids.cpp) ---
void AidLine(const std::vector<Word>& words, int line, Plan& plan, std::vector<Diagnostic>& errors);
void CheckAids(const Plan& plan, std::vector<Diagnostic>& errors);

// --- rooms and their looks (rooms.cpp) ---
/// The rooms of a plan: on each storey, the flood fill of the open cells bounded by walls, doorways
/// and outside. `id` holds a room number per grid cell (-1 where there is none); rooms are numbered
/// in reading order of their first cell, and `cells` lists each room's cells in reading order.
struct RoomMap {
  std::vector<std::vector<int>> id;
  std::vector<std::vector<GridPos>> cells;
  int count() const { return static_cast<int>(cells.size()); }
};
RoomMap FloodRooms(const Plan& plan);
/// The texture words of the legend ("parquet", ...) in the order of their indices.
const std::vector<std::string>& RoomTextures();
void RoomLine(const std::vector<Word>& words, int line, Plan& plan, std::vector<Diagnostic>& errors);
void CheckRooms(const Plan& plan, std::vector<Diagnostic>& errors);

// --- windows in the outer walls (windows.cpp) ---
void CheckWindows(const Plan& plan, std::vector<Diagnostic>& errors);
/// Heights above its storey's floor of a window's sill and lintel (the lintel lower on a low storey).
void WindowOpening(const StoreyDef& st, float& sill, float& lintel);

// --- decor and landmarks (decor.cpp) ---
/// The decor kind of a furniture name, or Box when it is none.
FurnitureKind DecorKindOf(const std::string& name);
/// After the grid is built: rugs, paintings and clocks leave their cells open floor (the letter
/// stays in the cell's `ch`), and a wall-hung piece finds its wall.
void ResolveDecor(Plan& plan, std::vector<Diagnostic>& errors);
/// The side of a flat piece's cell it hangs on (after ResolveDecor).
Facing WallOfFlat(const Plan& plan, const FurnitureDef& f, int row, int col);

/// Shared by the emitters: ids of the scene objects and a few object builders.
struct SceneBuilder {
  const Plan& plan;
  long nextId = 1;
  long Id() { return nextId++; }
  Json Object(const std::string& name);
  /// A drawn part (no collider) at a local position, scaled; mesh "Box", "Sphere", "Cylinder", ...
  Json Part(const std::string& name, float x, float y, float z, float sx, float sy, float sz, const float colour[3],
            const char* mesh = "Box");
  /// A part that is also collided with and tapped (a unit box collider on its scale).
  Json Solid(const std::string& name, float x, float y, float z, float sx, float sy, float sz, const float colour[3]);
};

/// What the world emitters add beside the geometry, for the walking graph.
struct WorldIds {
  std::vector<long> doors;         ///< Door objects that open, in reading order (NavGraph::doorNodes)
  std::vector<long> covers;        ///< what covers a spot: Furniture, Demontable, Shootable or Animated objects
  std::vector<long> coveredSpots;  ///< the Spot objects they cover, in step with `covers`
};

/// The staircases and elevator stations with their cabins; `stairs` and `stations` get the objects
/// in legend order (stations: lower, upper of each pair).
Json Storeys(SceneBuilder& b, std::vector<long>& stairs, std::vector<long>& stations);

/// The pickups and pads of the `bonuses` legend, as template instances.
Json Bonuses(SceneBuilder& b);
/// The aids of the `aids` legend, as instances of the aid templates.
Json Aids(SceneBuilder& b);
/// Every room's textured floor and wall faces and its lamp, and the ceilings over every storey.
Json RoomLooks(SceneBuilder& b, const RoomMap& rooms);

/// Furniture drawn in the plan, with the proportions of its kind, as a child of the geometry.
Json FurnitureShape(SceneBuilder& b, const FurnitureDef& f, int row, int col, int rows, int cols, int index);
/// A landmark standing in the plan (tv, piano, fireplace, ...), built like FurnitureShape.
Json DecorShape(SceneBuilder& b, const FurnitureDef& f, int row, int col, int rows, int cols, int index);
/// The rugs on the floor and the paintings and clocks on the walls, appended to `out`.
void FlatDecor(SceneBuilder& b, Json& out);
/// A soft dark blob on the floor under a piece, `sx` by `sz`, centred at (x, z) of its parent.
void AddContactShadow(SceneBuilder& b, Json& o, float x, float z, float sx, float sz);
/// A window cell's sill and lintel (made by `wall`, as the walls are) and its frame and pane.
using WallPiece =
    std::function<Json(const std::string& name, float cx, float cy, float cz, float sx, float sy, float sz)>;
void Windows(SceneBuilder& b, Json& out, const WallPiece& wall);
/// The hinged doors of the plan's doorways.
Json Doors(SceneBuilder& b, WorldIds& ids);
/// What stands over a spot (`in X`), built around the spot's cell; `spotId` is the Spot object.
Json Cover(SceneBuilder& b, const SpotDef& spot, const FurnitureDef& f, int row, int col, int index);

bool Walkable(CellKind k);  ///< the seeker may stand here
/// The cell a spot's kid looks out to: where the seeker taps a covered spot from.
void FrontOf(Facing f, int& dr, int& dc);
const char* FacingName(Facing f);
float YawOf(Facing f);  ///< degrees about +y
void CellCentre(const Plan& plan, int row, int col, float& x, float& z);
/// Legend-line readers: each records a file:line:column error and returns false on a bad word.
void Err(std::vector<Diagnostic>& errors, const Plan& plan, int line, int column, const std::string& m);
bool ReadWhole(const Word& w, int line, int lo, int hi, int& out, const Plan& plan, std::vector<Diagnostic>& errors);
bool ReadNumber(const Word& w, int line, float lo, float hi, float& out, const Plan& plan,
                std::vector<Diagnostic>& errors);
/// A hiding spot among the eight cells round (row, col), or null: things lying there would take or
/// cover the taps meant for its kid.
const Cell* SpotBeside(const Plan& plan, int row, int col);

}  // namespace house
