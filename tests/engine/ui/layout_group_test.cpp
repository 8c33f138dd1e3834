/*
 * Checks the screen rects that grid, horizontal and vertical layout groups give to instantiated
 * tiles. Both tests build a Board, add a group to its content rect, fill that rect with copies of
 * one template and compare the results with rects worked out by hand in screen pixels, y pointing
 * up. Some rects are read with no layout pass in between, so placement on demand is covered as
 * well as the pass itself.
 */
#include <gtest/gtest.h>

#include "ui_fixture.hpp"

using namespace uitest;

namespace {

struct Board : UiWorld {
  Canvas* canvas = MakeCanvas("Canvas", 0, 0);
  // 500 x 500 at the bottom-left corner, offset (100, 100): spans 100..600 on both axes.
  RectTransform* content = MakeRect(canvas, "content", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {500, 500});
  RectTransform* tile = nullptr;
  Board() {
    tile = MakeRect(canvas, "Tile", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {30, 30});
    tile->gameObject()->AddComponent<Image>();
    // The template hangs under the canvas, not under content, and is inactive, so AddTiles has to
    // activate each copy before a group gives it a place.
    tile->gameObject()->SetActive(false);
  }
  std::vector<RectTransform*> AddTiles(int n) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i) {
      GameObject* g = engine.Instantiate(tile->gameObject(), content->transform());
      g->SetActive(true);
      out.push_back(g->GetComponent<RectTransform>());
    }
    return out;
  }
};

}  // namespace

TEST(GridLayout, InstantiatedTilesFillRowsFromTheTopLeft) {
  Board b;
  auto* grid = b.content->gameObject()->AddComponent<GridLayoutGroup>();
  grid->padding = Vec4(10, 10, 10, 10);
  grid->cellSize = {100, 100};
  grid->spacing = {20, 20};
  auto tiles = b.AddTiles(5);
  EXPECT_EQ(grid->ColumnCount(5), 4) << "(480 + 20) / 120 columns fit";
  // Read straight after instantiation, before any layout pass: the rect is already placed.
  EXPECT_EQ(tiles[0]->screenRect(), (Rect{{110, 490}, {210, 590}}));
  b.Frame();
  EXPECT_EQ(tiles[3]->screenRect(), (Rect{{470, 490}, {570, 590}}));
  EXPECT_EQ(tiles[4]->screenRect(), (Rect{{110, 370}, {210, 470}})) << "second row";

  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->childAlignment = TextAnchor::UpperCenter;
  b.Frame();
  b.ui().UpdateLayout();
  // Two columns use 220 of the 480 padded pixels: 130 to spare on each side.
  EXPECT_EQ(tiles[1]->screenRect(), (Rect{{360, 490}, {460, 590}}));
  // Tile 4 is alone in the third row yet starts at the block's left edge, 110 + 130 = 240; its top
  // is 590 - 2 * 120 = 350.
  EXPECT_EQ(tiles[4]->screenRect(), (Rect{{240, 250}, {340, 350}}));

  tiles[0]->gameObject()->SetActive(false);  // hidden tiles leave no gap
  EXPECT_EQ(tiles[1]->screenRect(), (Rect{{240, 490}, {340, 590}}));
}

TEST(StackLayout, HorizontalAndVerticalUseTheChildrensSizes) {
  Board b;
  auto* row = b.content->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = {10, 0};
  row->childAlignment = TextAnchor::MiddleLeft;
  auto tiles = b.AddTiles(3);
  tiles[1]->SetSizeDelta({60, 80});
  b.ui().UpdateLayout();
  EXPECT_EQ(tiles[0]->screenRect(), (Rect{{100, 335}, {130, 365}}));
  // Tiles are centred on y 350 by their own height, so 80 gives 310..390; x starts at 130 + 10.
  EXPECT_EQ(tiles[1]->screenRect(), (Rect{{140, 310}, {200, 390}}));
  EXPECT_EQ(tiles[2]->screenRect().min.x, 210);

  row->SetEnabled(false);
  auto* column = b.content->gameObject()->AddComponent<VerticalLayoutGroup>();
  // The third component is the top inset: the first tile's top edge lands at 600 - 5 = 595.
  column->padding = Vec4(0, 0, 5, 0);
  b.ui().UpdateLayout();
  EXPECT_EQ(tiles[0]->screenRect(), (Rect{{100, 565}, {130, 595}}));
  EXPECT_EQ(tiles[1]->screenRect(), (Rect{{100, 485}, {160, 565}}));
  EXPECT_EQ(tiles[2]->screenRect().max.y, 485);
}
