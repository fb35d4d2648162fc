using System;
using System.Collections.Generic;
using Brindlemoor;

namespace HotFix_Project
{
    // A level that comes with the content (data/game.json, "bonusLevel"), so a
    // content update can add one without a new game server. The server knows
    // only its own levels, so this one is checked here and its answers have
    // the shape of the word module's.
    sealed class BonusLevel
    {
        readonly string letters;
        readonly List<string> words;
        readonly List<int> found = new List<int>();
        int misses;

        public int Level { get; private set; }
        public bool Done { get { return found.Count == words.Count; } }

        BonusLevel(int level, string letters, List<string> words)
        {
            Level = level;
            this.letters = letters;
            this.words = words;
        }

        // The content's bonus level, numbered after the server's levels; null when it has none.
        public static BonusLevel FromContent(JsonValue data, int level)
        {
            if (data == null || !data.IsObject || data["words"] == null || !data["words"].IsArray) return null;
            string letters = data.GetString("letters", "");
            List<string> words = new List<string>();
            for (int i = 0; i < data["words"].Count; i++) words.Add((string)data["words"][i]);
            if (letters == "" || words.Count == 0) return null;
            return new BonusLevel(level, letters, words);
        }

        public JsonValue State() { return Answer("level").Set("letters", letters); }

        public JsonValue Check(string word)
        {
            int index = words.IndexOf(word);
            bool fresh = index >= 0 && !found.Contains(index);
            if (fresh) found.Add(index);
            else if (index < 0) misses++;
            return Answer("check").Set("word", word).Set("index", index).Set("fresh", fresh).Set("done", Done)
                .Set("stars", misses == 0 ? 3 : misses <= 2 ? 2 : 1);
        }

        // The first word not yet found (index -1 when none is left).
        public JsonValue Hint()
        {
            int index = 0;
            while (index < words.Count && found.Contains(index)) index++;
            bool left = index < words.Count;
            return Answer("hint").Set("index", left ? index : -1).Set("word", left ? words[index] : "");
        }

        JsonValue Answer(string action)
        {
            JsonValue lengths = JsonValue.NewArray();
            foreach (string word in words) lengths.Add(word.Length);
            JsonValue done = JsonValue.NewArray();
            foreach (int index in found) done.Add(JsonValue.NewObject().Set("index", index).Set("word", words[index]));
            return JsonValue.NewObject().Set("module", "word").Set("action", action).Set("ret", 0).Set("level", Level)
                .Set("lengths", lengths).Set("found", done);
        }
    }
}
