using System;
using Brindlemoor;

namespace HotFix_Project
{
    // Content files read as text and JSON from script code. The host side
    // writes the files, and a secret beside the content that no path may reach.
    public static class ContentTests
    {
        struct Case
        {
            public string path;
            public string text;  // null: no text comes back
            public Case(string path, string text) { this.path = path; this.text = text; }
        }

        public static void ReadFiles(string secretPath)
        {
            LoadManager loader = LoadManager.Instance;
            Case[] cases = {
                new Case("data/theme.json", "{\"name\":\"Frühling ★\",\"count\":3}"),
                new Case("Data/Theme.json", null),               // names are as written
                new Case("data/limit.txt", new string('x', 1 << 20)),
                new Case("data/over.txt", null),                 // one byte over the limit
                new Case("data/none.json", null),
                new Case("data", null),                          // a folder
                new Case("data/../../secret.txt", null),
                new Case("../secret.txt", null),
                new Case("data/./theme.json", null),
                new Case("data//theme.json", null),
                new Case("/data/theme.json", null),
                new Case(secretPath, null),
                new Case("", null),
                new Case(null, null),
            };
            foreach (Case c in cases)
            {
                string text = loader.ReadText(c.path);
                Check.That(text == c.text, "ReadText(" + c.path + ") gave " +
                           (text == null ? "null" : text.Length + " characters"));
            }
            JsonValue theme = loader.ReadJson("data/theme.json");
            Check.Equal("Frühling ★", theme == null ? null : (string)theme["name"], "JSON of the theme");
            Check.That(loader.ReadJson("data/broken.json") == null, "a file that is not JSON gives null");
            Check.That(loader.ReadJson("data/../secret.txt") == null, "a refused path gives null as JSON too");
            Log.Info("content files read");
        }
    }
}
