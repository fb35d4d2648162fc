using System;
using System.Collections.Generic;
using Brindlemoor;
using Brindlemoor.Tweening;

namespace HotFix_Project
{
    // One level: the letters to tap, the word being formed, and a panel per
    // word to find; the server checks each word, and a found one flies from
    // the word line into its panel.
    sealed class LevelScreen
    {
        // The letters stand on a wheel, the first at the top, the rest clockwise.
        const float WheelY = -420, WheelRadius = 210;
        // How near a letter's centre a drag must pass to pick it up.
        const float LetterHit = 70;
        const float ButtonRow = -800;
        // The bars that join the picked letters.
        const float PathWidth = 24;
        const string BurstTemplate = "Prefabs/UI/Game/Burst";
        const string WheelTemplate = "Prefabs/UI/Game/Wheel";

        SceneNode root;
        Text current;
        Text heading;
        readonly List<Button> letters = new List<Button>();
        readonly List<Button> picked = new List<Button>();
        readonly List<SceneNode> links = new List<SceneNode>();
        SceneNode path;
        // While dragging, from the last picked letter to the pointer.
        SceneNode tail;
        readonly List<Text> panels = new List<Text>();
        readonly List<Vector2> panelPlaces = new List<Vector2>();
        // Tweens outlive the objects they move: those still running are killed with the screen.
        readonly List<Tween> tweens = new List<Tween>();
        string word = "";
        Action<string> check;
        public int Level { get; private set; }
        public Button CheckButton { get; private set; }
        public Button ShareButton { get; private set; }
        public Button NextButton { get; private set; }
        Button clearButton;
        // Check and Clear, later Share and Levels, side by side.
        SceneNode buttons;
        public bool Shown { get { return root != null && root.IsAlive; } }

        public void Show(JsonValue state, Action<string> onCheck, Action back, Action hint)
        {
            Close();
            Level = (int)state["level"];
            check = onCheck;
            root = Ui.Screen("LevelScreen", Ui.Backdrop);
            heading = Ui.Label(root, "Heading", "<b>Level " + (Level + 1) + "</b>", 70, Ui.Accent, 600, 120, 0, 860);
            heading.supportRichText = true;
            Ui.Button(root, "Back", "Back", Ui.Muted, 220, 100, -400, 860, back);
            Ui.Button(root, "Hint", "Hint", Ui.Muted, 220, 100, 400, 860, hint);
            Panels(state["lengths"]);
            current = Ui.Label(root, "Current", "", 90, Ui.Ink, 900, 140, 0, 0);
            // Drawn in this order: the wheel, the path over it, the letters on top.
            SceneNode wheel = SceneNode.Instantiate(WheelTemplate, root);
            if (wheel != null) wheel.GetComponent<Image>().color = Ui.Panel;
            path = Ui.Box("Path", root, 0, 0, 0, 0);
            Letters((string)state["letters"]);
            buttons = Ui.Stack<HorizontalLayoutGroup>(root, "Buttons", 760, 130, 0, ButtonRow, 40);
            clearButton = Ui.Button(buttons, "Clear", "Clear", Ui.Muted, 360, 130, 0, 0, Clear);
            CheckButton = Ui.Button(buttons, "Check", "Check", Ui.Accent, 360, 130, 0, 0, Check);
            JsonValue found = state["found"];
            for (int i = 0; i < found.Count; i++) panels[(int)found[i]["index"]].text = (string)found[i]["word"];
        }

        void Panels(JsonValue lengths)
        {
            panels.Clear();
            panelPlaces.Clear();
            for (int i = 0; i < lengths.Count; i++)
            {
                var place = new Vector2(i % 2 == 0 ? -250 : 250, 620 - (i / 2) * 150);
                // PanelWordMove knows word panels by these names: PanelWord1 is index 0.
                SceneNode panel = Ui.Box("PanelWord" + (i + 1), root, 460, 120, place.x, place.y);
                panel.AddComponent<Image>().color = Ui.Panel;
                panel.AddComponent<BoxCollider2D>().size = new Vector2(460, 120);
                panels.Add(Ui.Label(panel, "Text", Blanks((int)lengths[i]), 64, Ui.Ink, 460, 120, 0, 0));
                panelPlaces.Add(place);
            }
        }

        static string Blanks(int length) { return new string('_', length); }

        void Letters(string given)
        {
            letters.Clear();
            for (int i = 0; i < given.Length; i++)
            {
                string letter = given.Substring(i, 1);
                Button button = null;
                double angle = Math.PI / 2 - 2 * Math.PI * i / given.Length;
                button = Ui.Button(root, "Letter " + letter + i, letter, Ui.Ink, 150, 150, (float)(WheelRadius * Math.Cos(angle)),
                                   (float)(WheelY + WheelRadius * Math.Sin(angle)), () => Tap(button, letter));
                letters.Add(button);
                // A drag that starts on a letter picks up every letter it passes; letting go checks the word.
                PointerEvents drag = button.gameObject.AddComponent<PointerEvents>();
                drag.onBeginDrag.AddListener(data => { Clear(); Tap(button, letter); });
                drag.onDragTo.AddListener(DragOver);
                drag.onEndDrag.AddListener(data => Check());
            }
        }

        // The pointer in design units from the screen's lower left corner, taken
        // to the screen's centre, where the letters are placed from. The path's
        // last bar follows it from the last picked letter.
        void DragOver(Vector3 pointer)
        {
            Vector2 at = root.rectTransform.DesignToLocal(pointer);
            foreach (Button button in letters)
            {
                Vector2 centre = Centre(button);
                if (Math.Abs(at.x - centre.x) <= LetterHit && Math.Abs(at.y - centre.y) <= LetterHit) Tap(button, button.label);
            }
            if (picked.Count == 0) return;
            if (tail == null || !tail.IsAlive) tail = Bar("Tail");
            Stretch(tail, Centre(picked[picked.Count - 1]), at);
        }

        static Vector2 Centre(Button button) { return ((RectTransform)button.transform).anchoredPosition; }

        // A bar of the path from one picked letter's centre to the next.
        void Link(Button from, Button to)
        {
            SceneNode bar = Bar("Link");
            Stretch(bar, Centre(from), Centre(to));
            links.Add(bar);
        }

        SceneNode Bar(string name)
        {
            SceneNode bar = Ui.Box(name, path, 0, PathWidth, 0, 0);
            Image image = bar.AddComponent<Image>();
            image.color = Ui.Accent;
            image.raycastTarget = false;
            return bar;
        }

        // Lays a bar from a to b, turned to point at b.
        static void Stretch(SceneNode bar, Vector2 a, Vector2 b)
        {
            float dx = b.x - a.x, dy = b.y - a.y;
            bar.rectTransform.sizeDelta = new Vector2((float)Math.Sqrt(dx * dx + dy * dy), PathWidth);
            bar.rectTransform.anchoredPosition = new Vector2((a.x + b.x) / 2, (a.y + b.y) / 2);
            bar.transform.localEulerAngles = new Vector3(0, 0, (float)(Math.Atan2(dy, dx) * 180 / Math.PI));
        }

        void Check()
        {
            if (word != "") check(word);
            Clear();
        }

        void Tap(Button button, string letter)
        {
            if (!button.interactable) return;
            button.interactable = false;
            button.GetComponent<Image>().color = Ui.Muted;
            if (picked.Count > 0) Link(picked[picked.Count - 1], button);
            picked.Add(button);
            word += letter;
            current.text = word;
            Sounds.Play(Sounds.Tap);
        }

        void Clear()
        {
            word = "";
            if (current != null && current.IsAlive) current.text = "";
            foreach (SceneNode link in links) if (link.IsAlive) SceneNode.Destroy(link);
            if (tail != null && tail.IsAlive) SceneNode.Destroy(tail);
            tail = null;
            links.Clear();
            picked.Clear();
            foreach (Button button in letters)
            {
                button.interactable = true;
                button.GetComponent<Image>().color = Ui.Ink;
            }
        }

        // Taps the letters of a word on the letter buttons, as a player would.
        public void TapWord(string text)
        {
            Clear();
            foreach (char c in text)
                foreach (Button button in letters)
                    if (button.interactable && button.label == c.ToString()) { button.Click(); break; }
        }

        // A checked word: a found one flies into its panel.
        public void Answer(JsonValue result)
        {
            int index = (int)result["index"];
            if (index < 0)
            {
                Sounds.Play(Sounds.Miss);
                current.text = (string)result["word"] + "?";
                return;
            }
            if (!(bool)result["fresh"]) return;
            Sounds.Play(Sounds.Word);
            Sounds.Vibrate();
            Fly((string)result["word"], index);
        }

        // The word flies from the word line to its panel and lands there when
        // its collider touches the panel's (PanelWordMove reports which panel).
        void Fly(string text, int index)
        {
            Text flying = Ui.Label(root, "Flying", text, 90, Ui.Accent, 460, 140, 0, 0);
            flying.gameObject.AddComponent<BoxCollider2D>().size = new Vector2(40, 40);
            Tween scale = Keep(flying.transform.DOScale(new Vector3(0.7f, 0.7f, 1), 0.3f));
            Tween move = Keep(((RectTransform)flying.transform).DOAnchorPos(panelPlaces[index], 0.35f).SetEase(Ease.OutQuad));
            flying.gameObject.AddComponent<PanelWordMove>().EnterIndex = (panel, entered) =>
            {
                if (entered != index || !flying.IsAlive) return;
                scale.Kill();
                move.Kill();
                SceneNode.Destroy(flying.gameObject);
                Land(text, panels[index]);
            };
        }

        void Land(string text, Text panel)
        {
            panel.text = text;
            panel.color = Ui.Accent;
            panel.transform.localScale = new Vector3(1.2f, 1.2f, 1);
            Keep(panel.transform.DOScale(new Vector3(1, 1, 1), 0.2f));
        }

        // The level is solved: a burst of frames over the heading, and Share and
        // Levels in place of Check and Clear.
        public void Celebrate(int stars, Action share, Action next)
        {
            Sounds.Play(Sounds.LevelDone);
            heading.text = "<b>Solved!</b> " + Ui.Stars(stars);
            Keep(heading.transform.DOScale(new Vector3(1.3f, 1.3f, 1), 0.3f).SetLoops(2, LoopType.Yoyo));
            SceneNode burst = SceneNode.Instantiate(BurstTemplate, root);
            if (burst != null)
            {
                burst.GetComponent<Image>().color = Ui.Accent;
                burst.GetComponent<FrameAnimation>().Play();
            }
            CheckButton.gameObject.SetActive(false);
            clearButton.gameObject.SetActive(false);
            NextButton = Ui.Button(buttons, "Next", "Levels", Ui.Muted, 360, 130, 0, 0, next);
            ShareButton = Ui.Button(buttons, "Share", "Share", Ui.Accent, 360, 130, 0, 0, share);
        }

        public void Shared(string answer)
        {
            // The answer may come after this level's screen has gone (the next one may be up).
            if (ShareButton != null && ShareButton.IsAlive) ShareButton.label = answer;
        }

        Tween Keep(Tween tween)
        {
            tweens.RemoveAll(t => !t.IsActive());
            tweens.Add(tween);
            return tween;
        }

        public void Close()
        {
            foreach (Tween tween in tweens) if (tween.IsActive()) tween.Kill();
            tweens.Clear();
            if (Shown) SceneNode.Destroy(root);
            root = null;
            word = "";
            links.Clear();
            picked.Clear();
            tail = null;
        }
    }
}
