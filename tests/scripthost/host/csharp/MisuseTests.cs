using System;
using System.Collections;
using Brindlemoor;
using Brindlemoor.Events;
using Brindlemoor.Tweening;

namespace HotFix_Project
{
    // The API used wrongly: each call must log an error naming it and answer
    // a default, and the script goes on (the host side checks the lines).
    public static class MisuseTests
    {
        public static void NullListener()
        {
            Button button = SceneNode.Create("B", SceneNode.Find("CanvasUI")).AddComponent<Button>();
            button.onClick.AddListener(null);
            Log.Info("misuse done: " + (button.onClick.listenerCount == 0));
        }

        public static void DestroyedObject()
        {
            SceneNode gone = SceneNode.Create("Gone", SceneNode.Find("CanvasUI"));
            Text text = gone.AddComponent<Text>();
            gone.Destroy();
            text.text = "late";
            Log.Info("misuse done: " + (text.text == ""));
        }

        public static void WrongComponentType()
        {
            SceneNode node = SceneNode.Create("Plain", SceneNode.Find("CanvasUI"));
            Log.Info("misuse done: " + (node.GetComponent(typeof(string)) == null));
        }

        public static void MissingTemplate()
        {
            Log.Info("misuse done: " + (SceneNode.Instantiate("Prefabs/UI/Nothing/Here", null) == null));
        }

        public static void ReparentBelowItself()
        {
            SceneNode a = SceneNode.Create("A");
            SceneNode b = SceneNode.Create("B", a);
            a.SetParent(b);
            Log.Info("misuse done: " + (b.parent == a && a.parent == null));
        }

        public static void LayoutAlignmentOutOfRange()
        {
            HorizontalLayoutGroup group = SceneNode.Create("Row", SceneNode.Find("CanvasUI")).AddComponent<HorizontalLayoutGroup>();
            group.childAlignment = (TextAnchor)12;
            Log.Info("misuse done: " + (group.childAlignment == TextAnchor.UpperLeft));
        }

        public static void LabelWithoutText()
        {
            Button button = SceneNode.Create("Bare", SceneNode.Find("CanvasUI")).AddComponent<Button>();
            button.label = "Go";
            Log.Info("misuse done: " + (button.label == ""));
        }

        public static void TweenOfNullTarget()
        {
            Transform none = null;
            Log.Info("misuse done: " + (none.DOScale(new Vector3(2, 2, 1), 1) == null));
        }

        public static void ScrollContentElsewhere()
        {
            SceneNode canvas = SceneNode.Find("CanvasUI");
            ScrollRect scroll = SceneNode.Create("Area", canvas).AddComponent<ScrollRect>();
            scroll.content = SceneNode.Create("Beside", canvas).rectTransform;
            Log.Info("misuse done: " + (scroll.content == null));
        }

        public static void LayoutRootNull()
        {
            LayoutRebuilder.ForceRebuildLayoutImmediate(null);
            Log.Info("misuse done: True");
        }

        public static void NullRoutine()
        {
            Log.Info("misuse done: " + (SceneNode.Create("R").StartCoroutine(null) == null));
        }
    }
}
