using System;
using Brindlemoor;

namespace HotFix_Project
{
    // Small builders for the screens, which are laid out in code on a
    // 1080 x 1920 design canvas: boxes, labels and buttons with a label.
    static class Ui
    {
        // The colour theme comes with the content (Prefabs/UI/Game/Theme), so a
        // content update can change it; these are the colours until it is read.
        public static Color Backdrop = new Color(0.08f, 0.13f, 0.18f);
        public static Color Panel = new Color(0.14f, 0.2f, 0.28f);
        public static Color Accent = new Color(0.91f, 0.71f, 0.3f);
        public static Color Ink = new Color(0.95f, 0.9f, 0.79f);
        public static Color Muted = new Color(0.6f, 0.67f, 0.75f);
        public static Color OpenRow = new Color(0.23f, 0.35f, 0.55f);
        public static string ThemeName = "built-in";
        public const float DesignWidth = 1080, DesignHeight = 1920;

        // Reads the theme's colours from the Image of each named child of its template.
        public static void LoadTheme()
        {
            SceneNode theme = SceneNode.Instantiate("Prefabs/UI/Game/Theme", Canvas());
            if (theme == null) return;
            ThemeName = theme.FindChild("Name").GetComponent<Text>().text;
            Func<string, Color> colour = name => theme.FindChild(name).GetComponent<Image>().color;
            Backdrop = colour("Backdrop");
            Panel = colour("Panel");
            Accent = colour("Accent");
            Ink = colour("Ink");
            Muted = colour("Muted");
            OpenRow = colour("OpenRow");
            SceneNode.Destroy(theme);
        }

        public static SceneNode Canvas() { return SceneNode.Find("CanvasUI"); }

        // A node of the given size, centred at a point of its parent.
        public static SceneNode Box(string name, SceneNode parent, float width, float height, float x, float y)
        {
            SceneNode node = SceneNode.Create(name, parent);
            RectTransform rect = node.rectTransform;
            rect.sizeDelta = new Vector2(width, height);
            rect.anchoredPosition = new Vector2(x, y);
            return node;
        }

        // A node that covers its parent, with a plain background.
        public static SceneNode Screen(string name, Color color)
        {
            SceneNode node = Box(name, Canvas(), 0, 0, 0, 0);
            node.rectTransform.anchorMin = new Vector2(0, 0);
            node.rectTransform.anchorMax = new Vector2(1, 1);
            node.AddComponent<Image>().color = color;
            return node;
        }

        public static Text Label(SceneNode parent, string name, string text, int size, Color color,
                                 float width, float height, float x, float y)
        {
            Text label = Box(name, parent, width, height, x, y).AddComponent<Text>();
            label.text = text;
            label.fontSize = size;
            label.color = color;
            label.alignment = TextAnchor.MiddleCenter;
            label.raycastTarget = false;
            return label;
        }

        // A coloured button with a centred label; the label is its child "Label".
        public static Button Button(SceneNode parent, string name, string text, Color color,
                                    float width, float height, float x, float y, Action onClick)
        {
            SceneNode node = Box(name, parent, width, height, x, y);
            node.AddComponent<Image>().color = color;
            Button button = node.AddComponent<Button>();
            button.onClick.AddListener(() => onClick());
            Label(node, "Label", text, (int)(height * 0.45f), Backdrop, width, height, 0, 0);
            return button;
        }

        public static void SetLabel(Button button, string text)
        {
            button.gameObject.FindChild("Label").GetComponent<Text>().text = text;
        }

        public static string LabelOf(Button button)
        {
            return button.gameObject.FindChild("Label").GetComponent<Text>().text;
        }

        public static string Stars(int stars)
        {
            return new string('★', stars) + new string('☆', 3 - stars);
        }
    }
}
