using Brindlemoor;

namespace HotFix_Project
{
    // What a game frame does from script code: set the texts of a screen, and
    // build (then drop) a copy of a template.
    public static class SceneBench
    {
        static Text[] texts;
        static int frame;

        public static void BuildTexts(int count)
        {
            SceneNode canvas = SceneNode.Find("CanvasUI");
            texts = new Text[count];
            for (int i = 0; i < count; i++) texts[i] = SceneNode.Create("Label" + i, canvas).AddComponent<Text>();
        }

        public static void SetTexts()
        {
            frame++;
            for (int i = 0; i < texts.Length; i++) texts[i].text = "score " + (frame + i);
        }

        public static string TextAt(int index) { return texts[index].text; }

        public static int InstantiateAndDestroy(string templatePath)
        {
            SceneNode made = SceneNode.Instantiate(templatePath, SceneNode.Find("CanvasUI"));
            if (made == null) return 0;
            made.Destroy();
            return 1;
        }
    }
}
