using System.Collections;
using System.Collections.Generic;
using Brindlemoor;

namespace HotFix_Project
{
    // The recycling list view and the pointer-aware button from script code,
    // on templates of the test's built-in bundles.
    public static class ListTests
    {
        const string Row = "Prefabs/UI/Test/ScriptRow";

        static LoopScrollView NewList(int items)
        {
            SceneNode list = SceneNode.Instantiate("Prefabs/UI/Test/ScriptList", SceneNode.Find("CanvasUI"));
            LoopScrollView view = list.AddComponent<LoopScrollView>();
            view.ItemHeight = 100;
            view.Spacing = 10;
            view.CreateItemCount = items;
            return view;
        }

        static RectTransform Content(LoopScrollView view) { return view.gameObject.FindChild("Content").rectTransform; }

        // The rows the shown item objects hold, in child order, by their texts.
        static string Shown(LoopScrollView view)
        {
            SceneNode content = view.gameObject.FindChild("Content");
            var texts = new List<string>();
            for (int i = 0; i < content.childCount; i++)
            {
                SceneNode item = content.GetChild(i);
                if (item.activeSelf) texts.Add(Label(item).text);
            }
            texts.Sort(string.CompareOrdinal);
            return string.Join(",", texts.ToArray());
        }

        static Text Label(SceneNode row) { return row.FindChild("Label").GetComponent<Text>(); }

        static List<JsonValue> Words(int count)
        {
            var rows = new List<JsonValue>();
            for (int i = 0; i < count; i++) rows.Add(JsonValue.Parse("{\"w\":\"w" + i + "\"}"));
            return rows;
        }

        public static IEnumerator UniformRowsFromAList()
        {
            LoopScrollView view = NewList(5);
            var filled = new List<string>();
            view.Init(Row, Words(10), (go, index, data) =>
            {
                Label(go).text = data["w"].ToString().Trim('"');
                filled.Add(index.ToString());
            });
            Check.Equal(10, view.GetTotalCount(), "rows");
            Check.Equal("0,1,2,3,4", string.Join(",", filled.ToArray()), "rows filled at first");
            Check.Equal("w0,w1,w2,w3", Shown(view), "one object parked before the first row");
            Check.Near(1090, Content(view).sizeDelta.y, "10 rows of 100 with spacing 10");
            Check.Equal(10, view.GetList().Count, "the list reads back");
            Check.Equal("{\"w\":\"w7\"}", view.GetList()[7].ToString(), "its rows too");
            Check.That(view.GetJsonDataList() == null, "no array was given");

            Content(view).anchoredPosition = new Vector2(0, 110 * 5 + 1);
            view.SetTotalCount(10, true);
            Check.Near(110 * 5 + 1, Content(view).anchoredPosition.y, "the offset kept");
            Check.Equal("w5,w6,w7,w8,w9", Shown(view), "the window at row 5");
            view.SetTotalCount(3, false);
            Check.Near(0, Content(view).anchoredPosition.y, "back to the start");
            Check.Equal("w0,w1,w2", Shown(view), "three rows");
            view.gameObject.Destroy();
            yield break;
        }

        public static IEnumerator MeasuredRowsFromAnArray()
        {
            LoopScrollView view = NewList(4);
            var calls = new List<string>();
            view.Init(Row, JsonValue.Parse("[10,20,30]"), (go, index, data, isCalcHeight) =>
            {
                calls.Add(index + (isCalcHeight ? "m" : "f"));
                if (!isCalcHeight) Label(go).text = data.ToString();
                return float.Parse(data.ToString());
            });
            Check.Equal("0m,1m,2m,0f,1f,2f", string.Join(",", calls.ToArray()), "measured once each, then filled");
            Check.Near(10 + 20 + 30 + 2 * 10, Content(view).sizeDelta.y, "the measured extents");
            Check.Equal("[10,20,30]", view.GetJsonDataList().ToString(), "the array reads back");
            Check.That(view.GetList() == null, "no list was given");
            view.SetJsonDataList(JsonValue.Parse("[5,5]"), false);
            Check.Equal(2, view.GetTotalCount(), "two rows now");
            Check.Near(5 + 5 + 10, Content(view).sizeDelta.y, "measured again");
            view.gameObject.Destroy();
            yield break;
        }

        public static IEnumerator ThousandRowsAtRow500()
        {
            LoopScrollView view = NewList(25);
            view.Init(Row, 1000, (go, index, data) => Label(go).text = "row " + index);
            Content(view).anchoredPosition = new Vector2(0, 110 * 500);
            view.SetTotalCount(1000, true);
            Check.That(Shown(view).Contains("row 500") && Shown(view).Contains("row 523"), "rows 500 on are shown");
            Check.That(!Shown(view).Contains("row 498"), "rows well before are not");
            yield break;
        }

        // ScrollTo puts a row at the top (or as near as the content allows) and
        // ItemOf finds the object showing a row, or none.
        public static IEnumerator ScrollToARowAndFindItsObject()
        {
            LoopScrollView view = NewList(25);
            view.ScrollTo(3);
            Check.That(view.ItemOf(0) == null, "nothing before an initialisation");
            view.Init(Row, 1000, (go, index, data) => Label(go).text = "row " + index);
            Check.Equal("row 0", view.ItemOf(0) == null ? "none" : Label(view.ItemOf(0)).text, "row 0 at the start");
            Check.That(view.ItemOf(600) == null, "row 600 is not in the window yet");
            view.ScrollTo(600);
            Check.Near(110 * 600, Content(view).anchoredPosition.y, "row 600 at the top");
            Check.Equal("row 600", view.ItemOf(600) == null ? "none" : Label(view.ItemOf(600)).text, "its object");
            Check.That(view.ItemOf(0) == null, "row 0 left the window");
            float end = Content(view).sizeDelta.y - view.gameObject.rectTransform.rect.height;
            foreach (int past in new[] { 999, 5000 })
            {
                view.ScrollTo(past);
                Check.Near(end, Content(view).anchoredPosition.y, "row " + past + ": the content's end at the bottom");
                Check.Equal("row 999", view.ItemOf(999) == null ? "none" : Label(view.ItemOf(999)).text, "the last row shown");
            }
            view.ScrollTo(-5);
            Check.Near(0, Content(view).anchoredPosition.y, "before the first row: the start");
            Check.That(view.ItemOf(-1) == null && view.ItemOf(1000) == null, "no object for rows outside the list");
            view.SetTotalCount(3, false);
            view.ScrollTo(2);
            Check.Near(0, Content(view).anchoredPosition.y, "a list shorter than its area does not move");
            Check.Equal("row 2", view.ItemOf(2) == null ? "none" : Label(view.ItemOf(2)).text, "its last row");
            view.gameObject.Destroy();
            yield break;
        }

        // A listener added once per item object, when the object is made, finds
        // the row its object shows when it runs.
        public static IEnumerator ItemCreatedOncePerObjectAndRowOf()
        {
            LoopScrollView view = NewList(6);
            var created = new List<SceneNode>();
            var taps = new List<int>();
            view.SetItemCreated(item =>
            {
                created.Add(item);
                Check.Equal("", Label(item).text, "made before it is filled");
                item.AddComponent<Button>().onClick.AddListener(() => taps.Add(view.RowOf(item)));
            });
            view.Init(Row, 1000, (go, index, data) => Label(go).text = "row " + index);
            Check.Equal(6, created.Count, "once for each object");
            int parked = 0;
            foreach (SceneNode item in created) parked += view.RowOf(item) == -1 ? 1 : 0;
            Check.Equal(1, parked, "the object parked before the first row shows no row");
            view.ScrollTo(500);
            Check.Equal(6, created.Count, "scrolling makes no object");
            SceneNode shown = view.ItemOf(501);
            Check.Equal(501, view.RowOf(shown), "the row of the object showing row 501");
            shown.GetComponent<Button>().Click();
            Check.Equal("501", string.Join(",", taps.ConvertAll(t => t.ToString()).ToArray()), "the listener found its row");
            Check.Equal(-1, view.RowOf(view.gameObject), "not an item object");
            Check.Equal(-1, view.RowOf(null), "null");
            view.SetTotalCount(10, false);
            Check.Equal(12, created.Count, "a rebuild makes its objects anew");
            view.SetItemCreated(null);
            view.SetTotalCount(10, false);
            Check.Equal(12, created.Count, "removed");
            view.gameObject.Destroy();
            yield break;
        }

        // A scroll area made in code, its content named by script code: the list
        // lays its rows into that content, and scrolling it moves the rows shown.
        public static IEnumerator ListInAScrollAreaMadeInCode()
        {
            SceneNode area = SceneNode.Create("CodeList", SceneNode.Find("CanvasUI"));
            area.rectTransform.sizeDelta = new Vector2(900, 1100);
            SceneNode content = SceneNode.Create("Rows", area);
            content.rectTransform.anchorMin = new Vector2(0, 1);
            content.rectTransform.anchorMax = new Vector2(1, 1);
            content.rectTransform.pivot = new Vector2(0.5f, 1);
            content.rectTransform.sizeDelta = new Vector2(0, 0);
            ScrollRect scroll = area.AddComponent<ScrollRect>();
            Check.That(scroll.content == null, "a new scroll area has no content");
            scroll.content = content.rectTransform;
            Check.Equal("Rows", scroll.content.gameObject.name, "the content set");
            LoopScrollView view = area.AddComponent<LoopScrollView>();
            view.ItemHeight = 100;
            view.Spacing = 10;
            view.Init(Row, 1000, (go, index, data) => Label(go).text = "row " + index);
            Check.Equal(1000, view.GetTotalCount(), "rows");
            Check.Near(1000 * 110 - 10, content.rectTransform.sizeDelta.y, "the content's length");
            Check.That(content.childCount > 0 && Label(content.GetChild(0)).text == "row 0", "row 0 in the content");
            scroll.contentPosition = new Vector2(0, 110 * 300);
            yield return null;
            bool shown = false;
            for (int i = 0; i < content.childCount; i++) shown |= Label(content.GetChild(i)).text == "row 300";
            Check.That(shown, "scrolled to row 300");
            area.Destroy();
        }

        static Text Caption(SceneNode parent, string name, string caption, Vector2 anchorMin, Vector2 anchorMax)
        {
            SceneNode node = SceneNode.Create(name, parent);
            node.rectTransform.anchorMin = anchorMin;
            node.rectTransform.anchorMax = anchorMax;
            node.rectTransform.sizeDelta = new Vector2(0, 0);
            Text text = node.AddComponent<Text>();
            text.text = caption;
            text.fontSize = 56;
            text.color = new Color(1, 1, 1, 1);
            return text;
        }

        static SceneNode Band(string name, SceneNode parent, Vector2 anchorMin, Vector2 anchorMax, Color color)
        {
            SceneNode band = SceneNode.Create(name, parent);
            band.rectTransform.anchorMin = anchorMin;
            band.rectTransform.anchorMax = anchorMax;
            band.rectTransform.sizeDelta = new Vector2(0, 0);
            band.AddComponent<Image>().color = color;
            return band;
        }

        // A whole screen from script code: the list at row 500 with alternating
        // shades, then a header with the title and a footer with a button, made
        // after the list so they cover the rows beyond it (the renderer does not
        // clip scroll areas).
        public static void BuildScreen()
        {
            SceneNode canvas = SceneNode.Find("CanvasUI");
            LoopScrollView view = NewList(25);
            view.gameObject.GetComponent<Image>().color = new Color(0.16f, 0.17f, 0.2f, 1);
            view.Init(Row, 1000, (go, index, data) =>
            {
                Label(go).text = "Row " + index;
                go.GetComponent<Image>().color = index % 2 == 0 ? new Color(0.35f, 0.24f, 0.47f, 1) : new Color(0.24f, 0.35f, 0.55f, 1);
            });
            Content(view).anchoredPosition = new Vector2(0, 110 * 500);
            view.SetTotalCount(1000, true);
            view.gameObject.rectTransform.anchorMin = new Vector2(0, 0.14f);
            view.gameObject.rectTransform.anchorMax = new Vector2(1, 0.9f);

            Color bands = new Color(0.1f, 0.1f, 0.12f, 1);
            SceneNode header = Band("Header", canvas, new Vector2(0, 0.9f), new Vector2(1, 1), bands);
            Caption(header, "Title", "Word list", new Vector2(0, 0), new Vector2(1, 1)).alignment = TextAnchor.MiddleCenter;
            SceneNode footer = Band("Footer", canvas, new Vector2(0, 0), new Vector2(1, 0.14f), bands);
            SceneNode play = Band("Play", footer, new Vector2(0.3f, 0.2f), new Vector2(0.7f, 0.8f), new Color(0.2f, 0.6f, 0.3f, 1));
            play.AddComponent<Button>();
            Caption(play, "Label", "Play", new Vector2(0, 0), new Vector2(1, 1)).alignment = TextAnchor.MiddleCenter;
            Log.Info("screen: built");
        }

        // Wrong uses, each logged by the shell; the test on the shell's side counts them.
        public static void Refusals()
        {
            LoopScrollView view = SceneNode.Create("Bare", SceneNode.Find("CanvasUI")).AddComponent<LoopScrollView>();
            view.Init(null, 3, (go, index, data) => { });
            view.Init(Row, 3, (LoopScrollView.UpdateItemDelegate)null);
            view.Init(Row, (List<JsonValue>)null, (go, index, data) => { });
            view.Init(Row, JsonValue.Parse("{\"rows\":[1]}"), (go, index, data) => { });
            view.Init(Row, JsonValue.Parse("{\"rows\":[1]}"), (go, index, data, calc) => 1f);
            Log.Info("refusals: count " + view.GetTotalCount());
            view.gameObject.Destroy();
            view.SetTotalCount(4, false);
            Log.Info("refusals: gone " + view.GetTotalCount());
        }

        static MyButton button;

        public static void ListenForRelease(string nodeName)
        {
            button = SceneNode.Find(nodeName).GetComponent<MyButton>();
            button.AddUpListener(() => Log.Info("button: up after " + button.DownTimer));
            button.AddListener(() => Log.Info("button: click"));
            button.AddUpListener(null);
        }

        public static void ReadDistance() { Log.Info("button: distance " + button.Distance); }
    }
}
