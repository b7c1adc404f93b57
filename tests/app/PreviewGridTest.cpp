/*
 * Checks that PreviewGrid keeps cell texts whole across its storage chunks.
 */
#include <gtest/gtest.h>

#include "app/PreviewGrid.h"

TEST(PreviewGrid, TextsSurviveChunkEdgesAndOversizedCells) {
  PreviewGrid g;
  const size_t chunk = 8u << 20;
  // Lengths just under and over 8 MiB and large cells test the chunk edges. Pairs of texts form
  // rows, so nine texts give five rows, the last with one cell.
  std::vector<std::string> texts = {"", "a", std::string(chunk - 1, 'b'), "c", std::string(chunk + 5, 'd'), "e", "it''s",
                                    std::string((1 << 17) - 1, 'f'), std::string(200000, 'g')};
  for (size_t i = 0; i < texts.size(); i += 2) {
    std::vector<std::string_view> row(texts.begin() + static_cast<std::ptrdiff_t>(i),
                                      texts.begin() + static_cast<std::ptrdiff_t>(std::min(i + 2, texts.size())));
    g.AddRow(row);
  }
  ASSERT_EQ(g.RowCount(), 5u);
  EXPECT_EQ(g.CellCount(4), 1u);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(g.Cell(i / 2, i % 2), texts[i]) << i;
  EXPECT_EQ(g.Cell(4, 1), "") << "a missing cell reads empty";
  // A row past the end also reads as empty.
  EXPECT_EQ(g.Cell(9, 0), "");
  g.Clear();
  EXPECT_EQ(g.RowCount(), 0u);
}
