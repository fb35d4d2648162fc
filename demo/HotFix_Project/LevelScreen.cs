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
        const float LetterStep = 170;

        SceneNode root;
        Text current;
        Text heading;
        readonly List<Button> letters = new List<Button>();
        readonly List<Text> panels = new List<Text>();
        readonly List<Vector2> panelPlaces = new List<Vector2>();
        // Tweens outlive the objects they move: those still running are killed with the screen.
        readonly List<Tween> tweens = new List<Tween>();
        string word = "";
        public int Level { get; private set; }
        public Button CheckButton { get; private set; }
        public bool Shown { get { return root != null && root.IsAlive; } }

        public void Show(JsonValue state, Action<string> check, Action back, Action hint)
        {
            Close();
            Level = (int)state["level"];
            root = Ui.Screen("LevelScreen", Ui.Backdrop);
            heading = Ui.Label(root, "Heading", "Level " + (Level + 1), 70, Ui.Accent, 600, 120, 0, 860);
            Ui.Button(root, "Back", "Back", Ui.Muted, 220, 100, -400, 860, back);
            Ui.Button(root, "Hint", "Hint", Ui.Muted, 220, 100, 400, 860, hint);
            Panels(state["lengths"]);
            current = Ui.Label(root, "Current", "", 90, Ui.Ink, 900, 140, 0, -80);
            Letters((string)state["letters"]);
            CheckButton = Ui.Button(root, "Check", "Check", Ui.Accent, 360, 130, 200, -620, () => { check(word); Clear(); });
            Ui.Button(root, "Clear", "Clear", Ui.Muted, 360, 130, -200, -620, Clear);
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
                SceneNode panel = Ui.Box("Word " + i, root, 460, 120, place.x, place.y);
                panel.AddComponent<Image>().color = Ui.Panel;
                panels.Add(Ui.Label(panel, "Text", Blanks((int)lengths[i]), 64, Ui.Ink, 460, 120, 0, 0));
                panelPlaces.Add(place);
            }
        }

        static string Blanks(int length) { return new string('_', length); }

        void Letters(string given)
        {
            letters.Clear();
            float left = -(given.Length - 1) * LetterStep / 2;
            for (int i = 0; i < given.Length; i++)
            {
                string letter = given.Substring(i, 1);
                Button button = null;
                button = Ui.Button(root, "Letter " + letter + i, letter, Ui.Ink, 150, 150, left + i * LetterStep, -330,
                                   () => Tap(button, letter));
                letters.Add(button);
            }
        }

        void Tap(Button button, string letter)
        {
            if (!button.interactable) return;
            button.interactable = false;
            button.GetComponent<Image>().color = Ui.Muted;
            word += letter;
            current.text = word;
            Sounds.Play(Sounds.Tap);
        }

        void Clear()
        {
            word = "";
            if (current != null && current.IsAlive) current.text = "";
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
                    if (button.interactable && Ui.LabelOf(button) == c.ToString()) { button.Click(); break; }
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
            Fly((string)result["word"], panels[index], panelPlaces[index]);
        }

        void Fly(string text, Text panel, Vector2 place)
        {
            Text flying = Ui.Label(root, "Flying", text, 90, Ui.Accent, 460, 140, 0, -80);
            Keep(flying.transform.DOScale(new Vector3(0.7f, 0.7f, 1), 0.3f));
            Keep(((RectTransform)flying.transform).DOAnchorPos(place, 0.35f).SetEase(Ease.OutQuad)).OnComplete(() =>
            {
                if (flying.IsAlive) SceneNode.Destroy(flying.gameObject);
                if (!panel.IsAlive) return;
                panel.text = text;
                panel.color = Ui.Accent;
                panel.transform.localScale = new Vector3(1.2f, 1.2f, 1);
                Keep(panel.transform.DOScale(new Vector3(1, 1, 1), 0.2f));
            });
        }

        public void Celebrate(int stars)
        {
            Sounds.Play(Sounds.LevelDone);
            heading.text = "Solved! " + Ui.Stars(stars);
            Keep(heading.transform.DOScale(new Vector3(1.3f, 1.3f, 1), 0.3f).SetLoops(2, LoopType.Yoyo));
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
        }
    }
}
