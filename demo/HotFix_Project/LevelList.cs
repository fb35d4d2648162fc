using System;
using System.Collections.Generic;
using Brindlemoor;

namespace HotFix_Project
{
    // The level list: a recycling list of every level with its stars, or a
    // lock for those not yet reached, as the server tells.
    sealed class LevelList
    {
        const string ListTemplate = "Prefabs/UI/Game/LevelList";
        const string RowTemplate = "Prefabs/UI/Game/LevelRow";

        SceneNode root;
        LoopScrollView view;
        int unlocked;
        readonly List<int> stars = new List<int>();
        Action<int> open;

        public bool Shown { get { return root != null && root.IsAlive; } }
        public int Unlocked { get { return unlocked; } }
        public Button Bonus { get; private set; }

        // onBonus opens the content's bonus level; null when there is none.
        public void Show(JsonValue levels, Action<int> onOpen, Action onSettings, Action onBonus)
        {
            Close();
            open = onOpen;
            Read(levels);
            root = Ui.Screen("LevelListScreen", Ui.Backdrop);
            Ui.Label(root, "Title", "Levels", 80, Ui.Accent, 400, 140, 0, 860);
            Ui.Button(root, "Settings", "Settings", Ui.Muted, 300, 110, 360, 860, onSettings);
            Bonus = onBonus == null ? null : Ui.Button(root, "Bonus", "New level!", Ui.Accent, 300, 110, -360, 860, onBonus);
            SceneNode list = SceneNode.Instantiate(ListTemplate, root);
            view = list.AddComponent<LoopScrollView>();
            view.ItemHeight = 160;
            view.Spacing = 16;
            view.CreateItemCount = 14;
            // Row objects are reused for other levels: a tap asks which one its row shows now.
            LoopScrollView rows = view;
            view.SetItemCreated(row => row.GetComponent<Button>().onClick.AddListener(() => Tap(rows.RowOf(row))));
            view.Init(RowTemplate, (int)levels["count"], UpdateRow);
            Log.Info("demo: level list: " + (int)levels["count"] + " levels, " + unlocked + " unlocked");
        }

        void Read(JsonValue levels)
        {
            unlocked = (int)levels["unlocked"];
            stars.Clear();
            JsonValue given = levels["stars"];
            for (int i = 0; i < given.Count; i++) stars.Add((int)given[i]);
        }

        void UpdateRow(SceneNode row, int index, JsonValue data)
        {
            row.name = "Level " + (index + 1);
            bool locked = index >= unlocked;
            row.FindChild("Label").GetComponent<Text>().text = "Level " + (index + 1);
            row.FindChild("Stars").GetComponent<Text>().text = locked ? "locked" : Ui.Stars(index < stars.Count ? stars[index] : 0);
            row.GetComponent<Image>().color = locked ? Ui.Panel : Ui.OpenRow;
        }

        void Tap(int level)
        {
            if (level < 0 || level >= unlocked) return;
            Sounds.Play(Sounds.Tap);
            open(level);
        }

        // The row object of a level, scrolled into sight first.
        public Button Row(int level)
        {
            if (view == null) return null;
            view.ScrollTo(level);
            SceneNode row = view.ItemOf(level);
            return row == null ? null : row.GetComponent<Button>();
        }

        public void Close()
        {
            if (Shown) SceneNode.Destroy(root);
            root = null;
            view = null;
        }
    }
}
