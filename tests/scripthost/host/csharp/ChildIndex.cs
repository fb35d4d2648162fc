using System;
using Brindlemoor;

namespace HotFix_Project
{
    // Script code over a template's child index. What it finds it marks by
    // deactivating the object, so the test checks the very node on its side;
    // what it does not find it logs.
    public static class ChildIndex
    {
        static ChildTools tools;

        public static void Build(string rootName)
        {
            tools = SceneNode.Find(rootName).AddComponent<ChildTools>();
            Log.Info("index: built " + (tools != null) + " " + tools.gameObject.name);
        }

        public static void Attached(string rootName)
        {
            tools = SceneNode.Find(rootName).GetComponent<ChildTools>();
        }

        public static void Mark(string goName)
        {
            SceneNode child = tools.GetChild(goName);
            if (child == null)
                Log.Info("index: missing " + goName);
            else
                child.SetActive(false);
        }

        public static void Rename(string goName, string name) { tools.GetChild(goName).name = name; }

        // The three component forms over one duplicate: the first Content/Panel
        // carries a Text, the skipped second one a Button and an index.
        public static void Components()
        {
            ChildTools nested = tools.GetComponent<ChildTools>("Content/Dialog");
            nested.GetChild("Ok").SetActive(false);
            Component text = tools.GetComponent("Content/Panel", "Text");
            Log.Info("components: " + (nested.gameObject == tools.GetChild("Content/Dialog")) + " " +
                     (text.gameObject == tools.GetChild("Content/Panel")) + " " +
                     (tools.GetComponent("Content/Panel", "Button") == null) + " " +
                     (tools.GetComponent("Content/Panel", typeof(ChildTools)) == null) + " " +
                     (tools.GetComponent<ChildTools>("Content/Nothing") == null) + " " +
                     (tools.GetComponent("Content/Dialog", typeof(Component)) is ChildTools) + " " +
                     (tools.GetComponent("Content/Dialog", "ChildTools") is ChildTools));
        }

        public static void Misuse()
        {
            Log.Info("misuse: " + (tools.GetComponent("Content/Panel", "Txet") == null) + " " +
                     (tools.GetComponent("Content/Panel", typeof(string)) == null) + " " +
                     (tools.gameObject.AddComponent<Component>() == null));
        }

        public static void Report()
        {
            Log.Info("handle: " + tools.IsAlive + " " + (tools.gameObject == null) + " " +
                     (tools.GetChild("Panel") == null) + " " + (tools.GetComponent<ChildTools>("Content/Dialog") == null));
        }
    }
}
