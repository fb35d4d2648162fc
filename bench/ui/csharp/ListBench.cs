using Brindlemoor;

namespace HotFix_Project
{
    // The script side of the list benchmark: a list view filled by a script
    // method that sets each row's label, as a game's list would.
    public static class ListBench
    {
        static int fills;

        public static void Build(string listName, string itemTemplate, int rows)
        {
            LoopScrollView view = SceneNode.Find(listName).GetComponent<LoopScrollView>();
            view.ItemHeight = 100;
            view.Spacing = 10;
            view.Init(itemTemplate, rows, (go, index, data) =>
            {
                fills++;
                go.FindChild("Label").GetComponent<Text>().text = "Row " + index;
            });
        }

        public static int Fills() { return fills; }
    }
}
