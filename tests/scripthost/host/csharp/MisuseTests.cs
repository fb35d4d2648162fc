using System;
using System.Collections;
using Brindlemoor;
using Brindlemoor.Events;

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
