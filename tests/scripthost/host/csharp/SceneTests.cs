using System;
using System.Collections;
using Brindlemoor;

namespace HotFix_Project
{
    // Scene objects from script code: creation, templates, placement,
    // sibling order, lookups and handles that outlive their objects.
    public static class SceneTests
    {
        static SceneNode Canvas() { return SceneNode.Find("CanvasUI"); }

        public static IEnumerator CreateAndDestroy()
        {
            SceneNode plain = SceneNode.Create("Plain");
            SceneNode panel = SceneNode.Create("Panel", Canvas());
            SceneNode child = SceneNode.Create("Child", panel);
            Check.That(plain.rectTransform == null, "a root object is no UI object");
            Check.That(panel.rectTransform != null && child.rectTransform != null, "objects under the canvas are UI objects");
            Check.Equal(panel, child.parent, "parent");
            Check.Equal(child, SceneNode.Find("Child"), "Find");
            Check.Equal(child, panel.FindChild("Child"), "FindChild");
            Check.Equal(child.transform, panel.transform.Find("Child"), "Transform.Find");
            Check.Equal(new Vector2(100, 100).ToString(), child.rectTransform.sizeDelta.ToString(), "default size");
            panel.Destroy();
            Check.That(!panel.IsAlive, "an object being destroyed is dead at once");
            // Destruction happens at the end of the frame after the next.
            yield return null;
            yield return null;
            Check.That(!panel.IsAlive && !child.IsAlive, "the subtree is gone");
            Check.Equal("", child.name, "a dead handle's name");
            Check.That(child.parent == null && child.transform == null && child.GetComponent<Text>() == null, "a dead handle answers null");
            Check.Equal(0, child.childCount, "a dead handle's children");
            Check.That(SceneNode.Find("Child") == null, "Find after destruction");
            SceneNode.Destroy(plain);
        }

        public static IEnumerator RectTransformFields()
        {
            RectTransform rect = SceneNode.Create("Box", Canvas()).rectTransform;
            rect.anchorMin = new Vector2(0, 0);
            rect.anchorMax = new Vector2(1, 0);
            rect.pivot = new Vector2(0, 1);
            rect.sizeDelta = new Vector2(-40, 200);
            rect.anchoredPosition = new Vector2(20, 300);
            rect.localScale = new Vector3(2, 2, 1);
            rect.localEulerAngles = new Vector3(0, 0, 30);
            Check.Near(new Vector2(0, 0), rect.anchorMin, "anchorMin");
            Check.Near(new Vector2(1, 0), rect.anchorMax, "anchorMax");
            Check.Near(new Vector2(0, 1), rect.pivot, "pivot");
            Check.Near(new Vector2(-40, 200), rect.sizeDelta, "sizeDelta");
            Check.Near(new Vector2(20, 300), rect.anchoredPosition, "anchoredPosition");
            Check.Near(2, rect.localScale.x, "scale");
            Check.Near(30, rect.localEulerAngles.z, "rotation");
            Check.Near(30, rect.localRotation.eulerAngles.z, "rotation as a quaternion");
            Rect laidOut = rect.rect;
            // Stretched over the 1080-wide canvas less 40, pivot at the top-left.
            Check.Near(1040, laidOut.width, "laid-out width");
            Check.Near(200, laidOut.height, "laid-out height");
            Check.Near(-200, laidOut.y, "laid-out y from the pivot");
            rect.localRotation = Quaternion.Euler(0, 0, 90);
            Check.Near(90, rect.localEulerAngles.z, "rotation set as a quaternion");
            rect.gameObject.Destroy();
            yield break;
        }

        // Canvas design points (as a drag reports the pointer) in a panel's own
        // coordinates: a child placed at the answer stands under the point.
        public static IEnumerator DesignPointsInAnObjectsCoordinates()
        {
            SceneNode panel = SceneNode.Create("Panel", Canvas());
            RectTransform rect = panel.rectTransform;
            rect.sizeDelta = new Vector2(600, 400);
            rect.anchoredPosition = new Vector2(100, -200);
            // Centred on the 1080 x 1920 canvas: the pivot point is (640, 760).
            Check.Near(new Vector2(0, 0), rect.DesignToLocal(new Vector3(640, 760, 0)), "the pivot point");
            Vector2 local = rect.DesignToLocal(new Vector3(700, 800, 0));
            Check.Near(new Vector2(60, 40), local, "right of and above the pivot");
            RectTransform child = SceneNode.Create("Dot", panel).rectTransform;
            child.sizeDelta = new Vector2(10, 10);
            child.anchoredPosition = local;
            Check.Near(new Vector2(0, 0), child.DesignToLocal(new Vector3(700, 800, 0)), "a child placed there stands on it");
            // Stretched over the whole canvas with its pivot at the top-left: the canvas's top-left corner.
            rect.anchorMin = new Vector2(0, 0);
            rect.anchorMax = new Vector2(1, 1);
            rect.sizeDelta = new Vector2(0, 0);
            rect.anchoredPosition = new Vector2(0, 0);
            rect.pivot = new Vector2(0, 1);
            Check.Near(new Vector2(700, 800 - 1920), rect.DesignToLocal(new Vector3(700, 800, 0)), "from a top-left pivot");
            panel.Destroy();
            Check.Near(new Vector2(0, 0), rect.DesignToLocal(new Vector3(700, 800, 0)), "a destroyed object");
            yield break;
        }

        public static IEnumerator SetParentKeepsOrResetsPlacement()
        {
            SceneNode left = SceneNode.Create("Left", Canvas());
            SceneNode right = SceneNode.Create("Right", Canvas());
            left.rectTransform.anchoredPosition = new Vector2(-300, 0);
            right.rectTransform.anchoredPosition = new Vector2(200, 50);
            SceneNode item = SceneNode.Create("Item", left);
            item.rectTransform.anchoredPosition = new Vector2(10, 20);

            item.SetParent(right, false);
            Check.Equal(right, item.parent, "moved without keeping its place");
            Check.Near(new Vector2(10, 20), item.rectTransform.anchoredPosition, "local placement kept");

            item.SetParent(left);
            // Its place on the canvas stays: 200 + 10 - (-300) = 510, 50 + 20 - 0 = 70.
            Check.Near(new Vector2(510, 70), item.rectTransform.anchoredPosition, "screen place kept");

            SceneNode a = SceneNode.Create("A");
            SceneNode b = SceneNode.Create("B", a);
            a.localPosition = new Vector3(5, 5, 0);
            b.localPosition = new Vector3(1, 2, 3);
            b.SetParent(null);
            Check.Equal(new Vector3(6, 7, 3).ToString(), b.localPosition.ToString(), "a plain object keeps its summed position");
            a.SetParent(b);
            Check.Equal(b, a.parent, "a root moved below another");
            left.Destroy(); right.Destroy(); a.Destroy(); b.Destroy();
            yield break;
        }

        public static IEnumerator SiblingOrder()
        {
            SceneNode list = SceneNode.Create("List", Canvas());
            for (int i = 0; i < 4; i++) SceneNode.Create("Row" + i, list);
            SceneNode row3 = list.GetChild(3);
            row3.transform.SetAsFirstSibling();
            list.GetChild(1).transform.SetSiblingIndex(99);
            string order = "";
            for (int i = 0; i < list.childCount; i++) order += list.GetChild(i).name + " ";
            Check.Equal("Row3 Row1 Row2 Row0 ", order, "order after moves");
            Check.Equal(0, row3.transform.GetSiblingIndex(), "first sibling's index");
            list.GetChild(3).transform.SetSiblingIndex(1);
            Check.Equal("Row0", list.GetChild(1).name, "moved to index 1");
            list.Destroy();
            yield break;
        }

        public static IEnumerator ComponentsInChildren()
        {
            SceneNode root = SceneNode.Create("Root", Canvas());
            SceneNode hidden = SceneNode.Create("Hidden", root);
            root.AddComponent<Text>().text = "a";
            SceneNode.Create("Second", root).AddComponent<Text>().text = "b";
            hidden.AddComponent<Text>().text = "c";
            SceneNode.Create("Deep", hidden).AddComponent<Text>().text = "d";
            SceneNode.Create("Picture", root).AddComponent<Image>();
            hidden.SetActive(false);
            Check.Equal("ab", Texts(root.GetComponentsInChildren<Text>()), "active only");
            Check.Equal("acdb", Texts(root.GetComponentsInChildren<Text>(true)), "inactive too, depth first");
            Check.Equal(5, root.GetComponentsInChildren<Graphic>(true).Length, "by base class");
            Check.Equal(0, root.GetComponentsInChildren<Button>().Length, "none");
            root.Destroy();
            yield break;
        }

        static string Texts(Text[] texts)
        {
            string all = "";
            foreach (Text text in texts) all += text.text;
            return all;
        }

        public static IEnumerator InstantiateTemplates()
        {
            SceneNode built = SceneNode.Instantiate("Prefabs/UI/Test/ScriptPanel", Canvas());
            Check.That(built != null, "the template is built");
            Check.Equal(Canvas(), built.parent, "under the parent");
            ChildTools tools = built.GetComponent<ChildTools>();
            Text title = tools.GetComponent<Text>("Title");
            Check.Equal("from the bundle", title.text, "the downloaded bundle wins");
            Button ok = tools.GetComponent<Button>("Ok");
            Check.That(ok != null, "a button in the template");
            SceneNode second = SceneNode.Instantiate("Prefabs/UI/Test/ScriptPanel", null);
            Check.That(second != null && second != built && second.parent == null, "a second copy at the root");
            SceneNode builtIn = SceneNode.Instantiate("Prefabs/UI/Test/BuiltInPanel", Canvas());
            Check.Equal("built in", builtIn.FindChild("Title").GetComponent<Text>().text, "a built-in template");
            built.Destroy(); second.Destroy(); builtIn.Destroy();
            yield break;
        }
    }
}
