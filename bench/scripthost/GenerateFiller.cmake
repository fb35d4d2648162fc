# Writes OUTPUT: COUNT classes of ordinary script code (fields, string
# constants, branches, calls between classes), so that the benchmark assembly
# has the size of a real game script.
set(text "using System;\nusing System.Collections.Generic;\n\nnamespace HotFix_Project.Filler\n{\n")
math(EXPR last "${COUNT} - 1")
foreach(i RANGE ${last})
  math(EXPR previous "(${i} + ${COUNT} - 1) % ${COUNT}")
  string(APPEND text
"    public class Panel${i}
    {
        public string title = \"Panel ${i}: a line of text that a screen of the game would show the player\";
        public List<int> values = new List<int>();
        int clicks;

        public int OnClick(int index)
        {
            clicks++;
            if (index < 0 || index >= values.Count)
                return -1;
            int sum = 0;
            foreach (int value in values)
                sum += value % (index + 2);
            return sum + title.Length + clicks;
        }

        public string Describe(Dictionary<string, string> data)
        {
            string found;
            if (data.TryGetValue(\"name${i}\", out found))
                return string.Format(\"{0} ({1}) {2}\", title, found, values.Count);
            return title + \" has no name${i} entry; it will be filled when the server answers\";
        }

        public static int Chain(int depth)
        {
            return depth <= 0 ? ${i} : new Panel${previous}().OnClick(depth) + Panel${previous}.Chain(depth - 1);
        }
    }

")
endforeach()
string(APPEND text "}\n")
file(WRITE ${OUTPUT} "${text}")
