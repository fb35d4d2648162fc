using System;
using Brindlemoor;

namespace HotFix_Project
{
    // Small builders for the screens, which are laid out in code on a
    // 1080 x 1920 design canvas: boxes, labels and buttons with a label.
    static class Ui
    {
        // The colour theme comes with the content (data/game.json), so a content
        // update can change it; these are the colours until it is read.
        public static Color Backdrop = new Color(0.08f, 0.13f, 0.18f);
        public static Color Panel = new Color(0.14f, 0.2f, 0.28f);
        public static Color Accent = new Color(0.91f, 0.71f, 0.3f);
        public static Color Ink = new Color(0.95f, 0.9f, 0.79f);
        public static Color Muted = new Color(0.6f, 0.67f, 0.75f);
        public static Color OpenRow = new Color(0.23f, 0.35f, 0.55f);
        public static string ThemeName = "built-in";

        // The theme's name and colours ("#RRGGBB"); a colour it lacks stays as it was.
        public static void LoadTheme(JsonValue theme)
        {
            if (theme == null || !theme.IsObject) return;
            ThemeName = theme.GetString("name", ThemeName);
            Backdrop = Hex(theme.GetString("backdrop"), Backdrop);
            Panel = Hex(theme.GetString("panel"), Panel);
            Accent = Hex(theme.GetString("accent"), Accent);
            Ink = Hex(theme.GetString("ink"), Ink);
            Muted = Hex(theme.GetString("muted"), Muted);
            OpenRow = Hex(theme.GetString("openRow"), OpenRow);
        }

        static Color Hex(string text, Color fallback)
        {
            int rgb;
            if (text == null || text.Length != 7 || text[0] != '#' ||
                !int.TryParse(text.Substring(1), System.Globalization.NumberStyles.HexNumber, null, out rgb))
                return fallback;
            return new Color((rgb >> 16) / 255f, ((rgb >> 8) & 0xFF) / 255f, (rgb & 0xFF) / 255f);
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

        // A row or column (T) that shares its room out among its active children
        // in order, spacing apart: a child added or hidden later moves the others.
        public static SceneNode Stack<T>(SceneNode parent, string name, float width, float height, float x, float y,
                                         float spacing) where T : HorizontalOrVerticalLayoutGroup
        {
            SceneNode node = Box(name, parent, width, height, x, y);
            T group = node.AddComponent<T>();
            group.spacing = spacing;
            group.childAlignment = TextAnchor.MiddleCenter;
            group.childControlWidth = group.childControlHeight = true;
            group.childForceExpandWidth = group.childForceExpandHeight = true;
            return node;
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

        // Rich text for a Text with supportRichText: the stars won in the accent
        // colour, the others muted.
        public static string Stars(int stars)
        {
            return "<color=" + HexOf(Accent) + ">" + new string('★', stars) + "</color><color=" + HexOf(Muted) + ">" +
                   new string('☆', 3 - stars) + "</color>";
        }

        public static string HexOf(Color color)
        {
            Func<float, int> channel = value => (int)Math.Round(Math.Max(0, Math.Min(1, value)) * 255);
            return "#" + channel(color.r).ToString("X2") + channel(color.g).ToString("X2") + channel(color.b).ToString("X2");
        }
    }
}
