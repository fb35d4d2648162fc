using System;
using System.Collections.Generic;
using Brindlemoor;

namespace HotFix_Project
{
    // A level that comes with the content (Prefabs/UI/Game/BonusLevel), so a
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
        public static BonusLevel FromContent(int level)
        {
            SceneNode node = SceneNode.Instantiate("Prefabs/UI/Game/BonusLevel", Ui.Canvas());
            if (node == null) return null;
            string letters = node.FindChild("Letters").GetComponent<Text>().text;
            string words = node.FindChild("Words").GetComponent<Text>().text;
            SceneNode.Destroy(node);
            if (letters == "" || words == "") return null;
            return new BonusLevel(level, letters, new List<string>(words.Split(',')));
        }

        public JsonValue State()
        {
            JsonValue state = Answer("level");
            state["letters"] = letters;
            return state;
        }

        public JsonValue Check(string word)
        {
            int index = words.IndexOf(word);
            bool fresh = index >= 0 && !found.Contains(index);
            if (fresh) found.Add(index);
            else if (index < 0) misses++;
            JsonValue result = Answer("check");
            result["word"] = word;
            result["index"] = index;
            result["fresh"] = fresh;
            result["done"] = Done;
            result["stars"] = misses == 0 ? 3 : misses <= 2 ? 2 : 1;
            return result;
        }

        // The first word not yet found (index -1 when none is left).
        public JsonValue Hint()
        {
            int index = 0;
            while (index < words.Count && found.Contains(index)) index++;
            JsonValue hint = Answer("hint");
            hint["index"] = index < words.Count ? index : -1;
            hint["word"] = index < words.Count ? words[index] : "";
            return hint;
        }

        JsonValue Answer(string action)
        {
            JsonValue answer = JsonValue.NewObject();
            answer["module"] = "word";
            answer["action"] = action;
            answer["ret"] = 0;
            answer["level"] = Level;
            JsonValue lengths = JsonValue.NewArray();
            foreach (string word in words) lengths.Add(word.Length);
            answer["lengths"] = lengths;
            JsonValue done = JsonValue.NewArray();
            foreach (int index in found)
            {
                JsonValue entry = JsonValue.NewObject();
                entry["index"] = index;
                entry["word"] = words[index];
                done.Add(entry);
            }
            answer["found"] = done;
            return answer;
        }
    }
}
