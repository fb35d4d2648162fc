using System;
using System.Collections;
using System.Collections.Generic;
using Brindlemoor;

namespace HotFix_Project
{
    // Layout groups from script code: rows of letter tiles, a grid, word panels
    // in a column that fits them, and the end-of-frame layout after a change.
    // Children placed by a group hang from its top-left corner, so a child's
    // anchored position is its pivot point from there (x right, y up).
    public static class LayoutTests
    {
        static SceneNode Box(string name, SceneNode parent, float width, float height)
        {
            SceneNode node = SceneNode.Create(name, parent);
            node.rectTransform.sizeDelta = new Vector2(width, height);
            return node;
        }

        static List<SceneNode> Tiles(SceneNode row, int count)
        {
            List<SceneNode> tiles = new List<SceneNode>();
            for (int i = 0; i < count; i++) tiles.Add(Box("Tile" + i, row, 100, 50));
            return tiles;
        }

        static string Places(List<SceneNode> nodes)
        {
            List<string> places = nodes.ConvertAll(n => n.rectTransform.anchoredPosition.x.ToString(System.Globalization.CultureInfo.InvariantCulture)
                                                        + "," + n.rectTransform.anchoredPosition.y.ToString(System.Globalization.CultureInfo.InvariantCulture));
            return string.Join(" ", places.ToArray());
        }

        public static IEnumerator RowOfTiles()
        {
            SceneNode row = Box("Row", SceneNode.Find("CanvasUI"), 400, 200);
            HorizontalLayoutGroup group = row.AddComponent<HorizontalLayoutGroup>();
            Check.That(group.childControlWidth && group.childForceExpandHeight, "a fresh group controls and expands");
            group.padding = new RectOffset(5, 5, 5, 5);
            group.spacing = 10;
            group.childControlWidth = group.childControlHeight = false;
            group.childForceExpandWidth = group.childForceExpandHeight = false;
            Check.Equal("(left:5, right:5, top:5, bottom:5)", group.padding.ToString(), "padding read back");
            Check.Near(10, group.spacing, "spacing read back");
            Check.That(!group.childControlWidth && !group.childForceExpandHeight, "flags read back");
            List<SceneNode> tiles = Tiles(row, 3);
            LayoutRebuilder.ForceRebuildLayoutImmediate(row.rectTransform);
            // Three of 100 wide, 10 apart, 5 in: left edges 5, 115, 225.
            Check.Equal("55,-30 165,-30 275,-30", Places(tiles), "placed at once");
            Check.Near(new Vector2(0, 1), tiles[0].rectTransform.anchorMin, "anchored top-left");
            Check.That(row.GetComponent<LayoutGroup>() == group && row.GetComponent<HorizontalOrVerticalLayoutGroup>() == group,
                       "found by its base classes");

            yield return null;  // into the frame loop: changes from here are laid out at its end
            group.childAlignment = TextAnchor.MiddleCenter;
            Check.Equal(TextAnchor.MiddleCenter, group.childAlignment, "alignment read back");
            yield return null;
            // 330 of 400 used: 35 more from the left; 75 from the top.
            Check.Equal("90,-100 200,-100 310,-100", Places(tiles), "laid out again at the end of the frame");
            tiles[1].rectTransform.anchoredPosition = new Vector2(200, -400);
            yield return null;
            Check.Near(new Vector2(200, -400), tiles[1].rectTransform.anchoredPosition, "a move alone is kept");
            LayoutRebuilder.MarkLayoutForRebuild(tiles[1].rectTransform);
            yield return null;
            Check.Equal("90,-100 200,-100 310,-100", Places(tiles), "marked from a child: laid out again");
            tiles[2].SetActive(false);
            yield return null;
            Check.Equal("145,-100 255,-100", Places(tiles.GetRange(0, 2)), "two left, centred again");
            row.Destroy();
        }

        public static IEnumerator GridElementsAndAMask()
        {
            SceneNode grid = Box("Grid", SceneNode.Find("CanvasUI"), 400, 400);
            GridLayoutGroup cells = grid.AddComponent<GridLayoutGroup>();
            cells.cellSize = new Vector2(120, 80);
            cells.spacing = new Vector2(10, 20);
            cells.constraint = GridLayoutGroup.Constraint.FixedColumnCount;
            cells.constraintCount = 2;
            cells.startCorner = GridLayoutGroup.Corner.UpperRight;
            Check.Equal(GridLayoutGroup.Corner.UpperRight, cells.startCorner, "corner read back");
            Check.Equal(GridLayoutGroup.Axis.Horizontal, cells.startAxis, "rows first by default");
            Check.Near(new Vector2(120, 80), cells.cellSize, "cell size read back");
            List<SceneNode> items = Tiles(grid, 3);
            LayoutRebuilder.ForceRebuildLayoutImmediate(grid.rectTransform);
            // Two columns from the right: cells at x 130 and 0, rows at y 0 and 100.
            Check.Equal("190,-40 60,-40 190,-140", Places(items), "cells");
            Check.Near(new Vector2(120, 80), items[2].rectTransform.sizeDelta, "sized to the cell");

            SceneNode column = Box("Column", SceneNode.Find("CanvasUI"), 300, 0);
            VerticalLayoutGroup words = column.AddComponent<VerticalLayoutGroup>();
            words.childForceExpandHeight = false;
            ContentSizeFitter fit = column.AddComponent<ContentSizeFitter>();
            fit.verticalFit = ContentSizeFitter.FitMode.PreferredSize;
            Check.Equal(ContentSizeFitter.FitMode.Unconstrained, fit.horizontalFit, "unconstrained across");
            SceneNode word = Box("Word", column, 10, 10);
            LayoutElement size = word.AddComponent<LayoutElement>();
            size.preferredHeight = 90;
            Check.Near(90, size.preferredHeight, "preferred height read back");
            Check.Near(-1, size.minWidth, "unset sizes are -1");
            SceneNode loose = Box("Loose", column, 10, 10);
            loose.AddComponent<LayoutElement>().ignoreLayout = true;
            LayoutRebuilder.ForceRebuildLayoutImmediate(column.rectTransform);
            Check.Near(new Vector2(300, 90), word.rectTransform.sizeDelta, "the word panel fills the width at its height");
            Check.Near(90, column.rectTransform.sizeDelta.y, "the column fits its one panel");
            Check.Near(new Vector2(10, 10), loose.rectTransform.sizeDelta, "an ignored one is left alone");

            RectMask2D mask = grid.AddComponent<RectMask2D>();
            Check.That(mask != null && grid.GetComponent<RectMask2D>() == mask, "a mask is added and found");
            grid.Destroy();
            column.Destroy();
            yield break;
        }
        public static IEnumerator APublishedTemplateCarriesTheNewerComponents()
        {
            SceneNode every = SceneNode.Instantiate("Prefabs/UI/Test/EveryComponent", SceneNode.Find("CanvasUI"));
            Check.That(every != null, "built from the downloaded bundle");
            ToggleGroup group = every.GetComponent<ToggleGroup>();
            Toggle music = every.FindChild("Music").GetComponent<Toggle>();
            Toggle sound = every.FindChild("Sound").GetComponent<Toggle>();
            Check.That(group != null && music.group == group && sound.group == group, "both toggles in the root's group");
            Check.That(music.isOn && !sound.isOn && music.graphic.activeSelf, "music on, its check shown");
            sound.isOn = true;
            Check.That(!music.isOn, "one on at a time");

            SceneNode faded = every.FindChild("Faded");
            CanvasGroup fade = faded.GetComponent<CanvasGroup>();
            Check.Near(0.25f, fade.alpha, "alpha");
            Check.That(!fade.interactable && fade.blocksRaycasts, "flags");
            Check.That(faded.GetComponent<PointerEvents>() != null && faded.GetComponent<RectMask2D>() != null, "pointer events and a mask");

            InputField field = every.FindChild("Name").GetComponent<InputField>();
            Check.Equal("Ann", field.text, "the field's text");
            Check.Equal(8, field.characterLimit, "its limit");
            Check.Equal("Ann", field.textComponent.GetComponent<Text>().text, "shown");

            HorizontalLayoutGroup tiles = every.FindChild("Tiles").GetComponent<HorizontalLayoutGroup>();
            Check.Near(20, tiles.spacing, "spacing");
            Check.Equal(10, tiles.padding.left, "padding");
            LayoutRebuilder.ForceRebuildLayoutImmediate(every.rectTransform);
            Check.Near(new Vector2(180, -50), every.FindChild("Tiles/B").rectTransform.anchoredPosition, "the second tile: 10 + 100 + 20, centre 50 on");
            GridLayoutGroup levels = every.FindChild("Levels").GetComponent<GridLayoutGroup>();
            Check.Equal(GridLayoutGroup.Constraint.FixedColumnCount, levels.constraint, "grid constraint");
            Check.Equal(3, levels.constraintCount, "grid columns");
            SceneNode words = every.FindChild("Words");
            Check.Equal(ContentSizeFitter.FitMode.MinSize, words.GetComponent<ContentSizeFitter>().verticalFit, "fit mode");
            Check.Near(70, words.FindChild("W").GetComponent<LayoutElement>().minHeight, "element size");
            Check.Near(70, words.rectTransform.sizeDelta.y, "the column fits its word at its minimum");
            every.Destroy();
            yield break;
        }
    }
}
