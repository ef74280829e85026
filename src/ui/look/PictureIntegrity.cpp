#include "ui/look/PictureIntegrity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
    /** The ids that an element refers to: a <use>'s link, and every url(#id) in its attributes. */
    juce::StringArray getReferencedIds (const juce::XmlElement& element)
    {
        juce::StringArray ids;

        if (element.getTagNameWithoutNamespace() == "use")
        {
            const auto link = element.getStringAttribute ("xlink:href");
            if (link.startsWithChar ('#'))
                ids.add (link.substring (1));
        }

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto value = element.getAttributeValue (i);

            for (int start = value.indexOf ("url(#"); start >= 0; start = value.indexOf (start + 1, "url(#"))
                ids.add (value.substring (start + 5).upToFirstOccurrenceOf (")", false, false).trim());
        }

        ids.removeEmptyStrings();
        return ids;
    }

    /** The elements of a document in depth-first order, each with the elements it leads to: its
        children and what it refers to (the first holder of each id as the SVG reader looks ids
        up: below the root, never a <defs>). */
    struct ReferenceGraph
    {
        std::vector<const juce::XmlElement*> elements;
        std::vector<std::vector<int>> edges;

        explicit ReferenceGraph (const juce::XmlElement& svg)
        {
            std::unordered_map<const juce::XmlElement*, int> indexOf;
            std::unordered_map<juce::String, int> holderOfId;

            for (std::vector<const juce::XmlElement*> stack { &svg }; ! stack.empty();)
            {
                const auto* e = stack.back();
                stack.pop_back();

                indexOf[e] = (int) elements.size();
                elements.push_back (e);

                const auto id = e->getStringAttribute ("id");
                if (e != &svg && id.isNotEmpty() && ! e->hasTagName ("defs"))
                    holderOfId.emplace (id, indexOf[e]);

                const auto firstChild = stack.size();
                for (auto* child : e->getChildIterator())
                    stack.push_back (child);
                std::reverse (stack.begin() + (long) firstChild, stack.end());
            }

            edges.resize (elements.size());
            for (size_t i = 0; i < elements.size(); ++i)
            {
                for (auto* child : elements[i]->getChildIterator())
                    edges[i].push_back (indexOf[child]);

                for (const auto& id : getReferencedIds (*elements[i]))
                {
                    const auto holder = holderOfId.find (id);
                    if (holder != holderOfId.end())
                        edges[i].push_back (holder->second);
                }
            }
        }

        /** Visits every element after everything it leads to (depth-first, without recursion:
            documents may nest deeply). False, at once, when an edge leads back to an element still
            on the path: a loop. */
        template <typename OnFinished>
        bool visitInPostOrder (OnFinished&& onFinished) const
        {
            enum : char { unseen, onPath, done };
            std::vector<char> state (elements.size(), unseen);

            for (size_t root = 0; root < elements.size(); ++root)
            {
                if (state[root] != unseen)
                    continue;

                std::vector<std::pair<int, size_t>> path { { (int) root, 0 } };
                state[root] = onPath;

                while (! path.empty())
                {
                    auto& [node, nextEdge] = path.back();

                    if (nextEdge == edges[(size_t) node].size())
                    {
                        state[(size_t) node] = done;
                        onFinished ((size_t) node);
                        path.pop_back();
                        continue;
                    }

                    const int target = edges[(size_t) node][nextEdge++];

                    if (state[(size_t) target] == onPath)
                        return false;

                    if (state[(size_t) target] == unseen)
                    {
                        state[(size_t) target] = onPath;
                        path.push_back ({ target, 0 });
                    }
                }
            }

            return true;
        }
    };

    //==============================================================================
    bool isNumberStart (const juce::String::CharPointerType p) noexcept
    {
        return juce::CharacterFunctions::isDigit (*p) || (*p == '.' && juce::CharacterFunctions::isDigit (p[1]));
    }

    /** What the SVG reader multiplies a length by for the unit that follows it. A percentage is
        taken of the viewBox, whose sides are at most the largest number allowed (1e6). */
    double getUnitScale (juce::String::CharPointerType unit) noexcept
    {
        const auto is = [&unit] (char a, char b) { return unit[0] == (juce::juce_wchar) a && unit[1] == (juce::juce_wchar) b; };

        if (is ('i', 'n'))   return 96.0;
        if (is ('c', 'm'))   return 96.0 / 2.54;
        if (is ('m', 'm'))   return 96.0 / 25.4;
        if (is ('p', 'c'))   return 15.0;
        if (*unit == '%')    return 1.0e4;
        return 1.0;
    }

    /** Calls fn with every number in a value as the SVG reader would see it (digits, a fraction and
        an exponent; a sign does not change the magnitude). Where the value holds colours and
        references, "#1e3" and "url(#a9)" hold no numbers; anywhere else the reader passes over a
        '#' and reads the digits after it. */
    template <typename Fn>
    void forEachNumber (const juce::String& value, bool holdsColours, Fn&& fn)
    {
        for (auto p = value.getCharPointer(); ! p.isEmpty();)
        {
            if (*p == '#' && holdsColours)
            {
                for (++p; ! p.isEmpty() && (juce::CharacterFunctions::isLetterOrDigit (*p) || *p == '_' || *p == '-' || *p == ':' || *p == '.'); ++p) {}
                continue;
            }

            if (! isNumberStart (p))
            {
                ++p;
                continue;
            }

            juce::String token;
            while (juce::CharacterFunctions::isDigit (*p))  token << *p++;
            if (*p == '.')                                   for (token << *p++; juce::CharacterFunctions::isDigit (*p);) token << *p++;

            if ((*p == 'e' || *p == 'E')
                && (juce::CharacterFunctions::isDigit (p[1]) || ((p[1] == '-' || p[1] == '+') && juce::CharacterFunctions::isDigit (p[2]))))
            {
                token << *p++ << *p++;
                while (juce::CharacterFunctions::isDigit (*p))  token << *p++;
            }

            fn (std::strtod (token.toRawUTF8(), nullptr) * getUnitScale (p));
        }
    }

    /** The attributes whose '#' starts a colour or a reference for the SVG reader. */
    bool holdsColoursOrReferences (const juce::String& name)
    {
        static const juce::StringArray names { "fill", "stroke", "stop-color", "flood-color", "lighting-color", "color",
                                               "clip-path", "mask", "filter", "marker-start", "marker-mid", "marker-end", "style" };
        return names.contains (name);
    }

    std::vector<double> numbersOf (const juce::String& value)
    {
        std::vector<double> numbers;
        forEachNumber (value, false, [&numbers] (double v) { numbers.push_back (v); });
        return numbers;
    }

    /** How far a mapping can carry a point: |mapped| <= scale * |point| + offset, in the largest
        coordinate. Composing keeps that form. */
    struct Reach
    {
        double scale = 1.0, offset = 0.0;

        Reach then (Reach inner) const noexcept { return { scale * inner.scale, scale * inner.offset + offset }; }
        double of (double magnitude) const noexcept { return scale * magnitude + offset; }
    };

    /** The reach of an SVG transform list ("translate(4 5) scale(2)" ...). */
    Reach getTransformReach (const juce::String& list)
    {
        Reach reach;

        for (auto rest = list; rest.containsChar ('(');)
        {
            const auto name = rest.upToFirstOccurrenceOf ("(", false, false).trim().toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz");
            const auto args = numbersOf (rest.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false));
            rest = rest.fromFirstOccurrenceOf (")", false, false);

            const auto arg = [&args] (size_t i) { return i < args.size() ? std::abs (args[i]) : 0.0; };
            Reach step;

            if (name == "matrix")         step = { std::max (arg (0) + arg (2), arg (1) + arg (3)), arg (4) + arg (5) };
            else if (name == "translate") step = { 1.0, arg (0) + arg (1) };
            else if (name == "scale")     step = { std::max (arg (0), args.size() > 1 ? arg (1) : arg (0)), 0.0 };
            else if (name == "rotate")    step = { 2.0, 4.0 * (arg (1) + arg (2)) };
            else if (name == "skewx" || name == "skewy")
                step = { 1.0 + std::abs (std::tan (juce::degreesToRadians (arg (0)))), 0.0 };

            reach = reach.then (step);
        }

        return reach;
    }

    bool isTransformAttribute (const juce::String& name)
    {
        return name == "transform" || name == "gradientTransform" || name == "patternTransform";
    }

    bool holdsNoGeometry (const juce::String& name)
    {
        return name == "id" || name == "class" || name == "href" || name == "xlink:href"
            || name.startsWith ("xmlns") || name.startsWith ("font-family");
    }

    /** The reach of an element's own placement: its transforms, the viewBox of an <svg> or
        <symbol> (its width and height over the box's), and the offset of a <use> or inner <svg>. */
    Reach getPlacementReach (const juce::XmlElement& e)
    {
        Reach reach;

        for (int i = 0; i < e.getNumAttributes(); ++i)
            if (isTransformAttribute (e.getAttributeName (i)))
                reach = reach.then (getTransformReach (e.getAttributeValue (i)));

        const auto tag = e.getTagNameWithoutNamespace();
        const auto firstNumberOf = [&e] (const char* name, double fallback)
        {
            const auto numbers = numbersOf (e.getStringAttribute (name));
            return numbers.empty() ? fallback : std::abs (numbers.front());
        };

        if (tag == "svg" || tag == "use")
            reach.offset += firstNumberOf ("x", 0.0) + firstNumberOf ("y", 0.0);

        const auto box = numbersOf (e.getStringAttribute ("viewBox"));
        if ((tag == "svg" || tag == "symbol") && box.size() == 4 && box[2] > 0.0 && box[3] > 0.0)
        {
            const double scale = std::max ({ 1.0, firstNumberOf ("width", box[2]) / box[2], firstNumberOf ("height", box[3]) / box[3] });
            reach = reach.then ({ scale, scale * (std::abs (box[0]) + std::abs (box[1])) });
        }

        return reach;
    }

    /** The largest number among an element's own coordinates (not its placement), or infinity
        when one is not finite or beyond the limit on its own. */
    double getLargestCoordinate (const juce::XmlElement& e, double limit)
    {
        double largest = 1.0;

        // JUCE keeps a text node's content as an attribute; text is no coordinate.
        if (e.isTextElement())
            return largest;

        const auto take = [&largest, limit] (double v)
        {
            largest = (std::isfinite (v) && std::abs (v) <= limit) ? std::max (largest, std::abs (v))
                                                                   : std::numeric_limits<double>::infinity();
        };

        for (int i = 0; i < e.getNumAttributes(); ++i)
            if (! holdsNoGeometry (e.getAttributeName (i)))
                forEachNumber (e.getAttributeValue (i), holdsColoursOrReferences (e.getAttributeName (i)), take);

        // Style sheets carry lengths too; other text is text.
        if (e.getTagNameWithoutNamespace() == "style")
            forEachNumber (e.getAllSubText(), true, take);

        return largest;
    }

    //==============================================================================
    /** Follows the steps JUCE's path reader takes through path data (not the geometry it builds),
        to tell whether one of them goes past the end. Its reader steps over the character where a
        number should have been, also when its number reader has just skipped blanks and commas up
        to the end ("h z\r": the z is stepped over as no number, the line break skipped, and the
        next step leaves the data). */
    class PathReaderSteps
    {
    public:
        explicit PathReaderSteps (const juce::String& data)
        {
            for (auto p = data.getCharPointer(); ! p.isEmpty();)
                text.push_back (p.getAndAdvance());

            text.push_back (0);
        }

        /** False when a step would leave the data, or the reader would not come to an end. */
        bool staysWithin()
        {
            const auto end = text.size() - 1;
            juce::juce_wchar command = 0;

            // The reader starts after any leading blanks.
            while (isBlank (text[position]))
                ++position;

            // Each round moves on at least one character; far more rounds than that is a loop.
            for (size_t rounds = 0; rounds <= 4 * end + 8; ++rounds)
            {
                if (position > end)
                    return false;

                if (text[position] == 0)
                    return true;

                if (juce::String ("MmLlHhVvCcSsQqTtAaZz").containsChar (text[position]))
                    command = text[position++];

                switch (command)
                {
                    case 'M': case 'm':
                        if (coordinatesOrSkip())
                            command = 'l';
                        break;
                    case 'L': case 'l': case 'T': case 't':
                        coordinatesOrSkip();
                        break;
                    case 'H': case 'h': case 'V': case 'v':
                        if (! number())
                            ++position;
                        break;
                    case 'C': case 'c':
                        coordinatesOrSkip() && coordinatesOrSkip() && coordinatesOrSkip();
                        break;
                    case 'S': case 's': case 'Q': case 'q':
                        coordinatesOrSkip() && coordinatesOrSkip();
                        break;
                    case 'A': case 'a':
                        coordinatesOrSkip() && number() && flag() && flag() && coordinatesOrSkip();
                        break;
                    case 'Z': case 'z':
                        while (isBlank (text[position]))
                            ++position;
                        command = 'M';
                        break;
                    default:
                        return true;
                }
            }

            return false;
        }

    private:
        std::vector<juce::juce_wchar> text;
        size_t position = 0;

        static bool isBlank (juce::juce_wchar c)           { return juce::CharacterFunctions::isWhitespace (c); }
        static bool isDigit (juce::juce_wchar c)           { return c >= '0' && c <= '9'; }
        static bool isStartOfNumber (juce::juce_wchar c)   { return juce::CharacterFunctions::isDigit (c) || c == '-' || c == '+'; }

        void skipSeparators()
        {
            while (isBlank (text[position]) || text[position] == ',')
                ++position;
        }

        bool number()
        {
            skipSeparators();
            const auto start = position;

            if (isStartOfNumber (text[position]))  ++position;
            while (isDigit (text[position]))        ++position;

            if (text[position] == '.')
                for (++position; isDigit (text[position]);)
                    ++position;

            if ((text[position] == 'e' || text[position] == 'E') && isStartOfNumber (text[position + 1]))
                for (position += 2; isDigit (text[position]);)
                    ++position;

            if (position == start)
                return false;

            skipSeparators();
            return true;
        }

        bool coordinatesOrSkip()
        {
            if (number() && number())
                return true;

            if (text[position] != 0)
                ++position;

            return false;
        }

        bool flag()
        {
            skipSeparators();

            if (text[position] != '0' && text[position] != '1')
                return false;

            ++position;
            skipSeparators();
            return true;
        }
    };

    bool isPathDataReadWithinItsEnd (const juce::String& data)
    {
        return PathReaderSteps (data).staysWithin();
    }
}

bool PictureIntegrity::hasCircularReference (const juce::XmlElement& svg)
{
    return ! ReferenceGraph (svg).visitInPostOrder ([] (size_t) {});
}

double PictureIntegrity::getCoordinateReach (const juce::XmlElement& svg, double largestNumber)
{
    // How far each element's content reaches in its parent's coordinates: its own coordinates and
    // what its children and references reach, carried through its placement. A loop reaches
    // without end.
    const ReferenceGraph graph (svg);
    std::vector<double> reach (graph.elements.size(), 0.0);
    double largest = 0.0;

    const bool acyclic = graph.visitInPostOrder ([&] (size_t node)
    {
        const auto& e = *graph.elements[node];
        double inner = getLargestCoordinate (e, largestNumber);

        for (auto target : graph.edges[node])
            inner = std::max (inner, reach[(size_t) target]);

        reach[node] = getPlacementReach (e).of (inner);
        largest = std::max (largest, reach[node]);
    });

    return acyclic && std::isfinite (largest) ? largest : std::numeric_limits<double>::infinity();
}

bool PictureIntegrity::hasImageElement (const juce::XmlElement& svg)
{
    for (std::vector<const juce::XmlElement*> stack { &svg }; ! stack.empty();)
    {
        const auto* e = stack.back();
        stack.pop_back();

        if (e->getTagNameWithoutNamespace().equalsIgnoreCase ("image"))
            return true;

        for (auto* child : e->getChildIterator())
            stack.push_back (child);
    }

    return false;
}

bool PictureIntegrity::hasPathDataReadPastItsEnd (const juce::XmlElement& svg)
{
    for (std::vector<const juce::XmlElement*> stack { &svg }; ! stack.empty();)
    {
        const auto* e = stack.back();
        stack.pop_back();

        if (e->getTagNameWithoutNamespace() == "path" && ! isPathDataReadWithinItsEnd (e->getStringAttribute ("d")))
            return true;

        for (auto* child : e->getChildIterator())
            stack.push_back (child);
    }

    return false;
}
