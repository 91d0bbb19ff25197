#include "StateReader.h"

#include <bit>
#include <string_view>

namespace vimbo
{
namespace
{
constexpr juce::uint32 magicNumber = 0x21324356;
constexpr int headerBytes = 8;

// Our own states are two levels deep. The parser needs a stack frame for each.
constexpr int maxNesting = 256;

// Ours have seven at most. JUCE keeps them in a list, so the time that they take grows with the square.
constexpr int maxAttributes = 1000;

constexpr auto npos = std::string_view::npos;

/** The container's text up to its first zero byte, or nothing if the header is wrong. */
std::string_view containedText (const char* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes
        || juce::ByteOrder::littleEndianInt (data) != magicNumber)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (data + 4);
    const std::string_view text (data + headerBytes,
                                 (size_t) std::clamp (length, 0, sizeInBytes - headerBytes));
    return text.substr (0, text.find ('\0'));
}

/** JUCE's own check passes a lead byte that is followed by ASCII, and its parser then loses count. */
bool isValidUtf8 (std::string_view text)
{
    auto continuationsDue = 0;

    for (const auto byte : text)
    {
        const auto leadingOnes = std::countl_one ((unsigned char) byte);

        if ((leadingOnes == 1) != (continuationsDue > 0))
            return false;

        continuationsDue = leadingOnes == 1 ? continuationsDue - 1 : std::max (0, leadingOnes - 1);
    }

    return juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size());
}

/** An unfinished reference makes the parser skip closing quotes, or the end of the text itself. */
bool referencesAreClosed (std::string_view text)
{
    for (auto start = text.find ('&'); start != npos; start = text.find ('&', start + 1))
    {
        const auto end = text.find_first_of (";&<>\"'", start + 1);

        if (end == npos || text[end] != ';')
            return false;
    }

    return true;
}

/** The length of the comment, character data or declaration that the text starts with: 0 if there is
    none, npos if it never ends.
*/
size_t lengthOfNonElement (std::string_view text)
{
    using Delimiters = std::pair<std::string_view, std::string_view>;

    for (const auto& [open, close] : { Delimiters { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" } })
    {
        if (text.starts_with (open))
        {
            const auto end = text.find (close, open.size());
            return end == npos ? npos : end + close.size();
        }
    }

    return 0;
}

/** The length of the tag that the text starts with. Npos if it never ends, has too many attributes or holds
    another '<', which the parser could take for an element that was not counted.
*/
size_t lengthOfTag (std::string_view text)
{
    char quote = 0;
    auto numAttributes = 0;

    for (size_t i = 1; i < text.size() && text[i] != '<' && numAttributes <= maxAttributes; ++i)
    {
        if (quote != 0)
            quote = text[i] == quote ? '\0' : quote;
        else if (text[i] == '"' || text[i] == '\'')
            quote = text[i];
        else if (text[i] == '=')
            ++numAttributes;
        else if (text[i] == '>')
            return i + 1;
    }

    return npos;
}

/** Whether the text holds a complete root element within the nesting limit. */
bool isSafeToParse (std::string_view text)
{
    for (int depth = 0; depth <= maxNesting;)
    {
        const auto start = text.find ('<');

        if (start == npos || ! referencesAreClosed (text.substr (0, start)))
            return false;

        text.remove_prefix (start);

        // The parser never gets past a declaration that text follows inside an element.
        if (depth > 0 && text.starts_with ("<?"))
            return false;

        if (const auto skipped = lengthOfNonElement (text); skipped != 0)
        {
            text.remove_prefix (std::min (skipped, text.size()));
            continue;
        }

        const auto length = lengthOfTag (text);
        const auto tag = text.substr (0, length);

        // A document type could define entities that expand to any depth.
        if (length == npos || tag.starts_with ("<!") || ! referencesAreClosed (tag))
            return false;

        depth += tag.starts_with ("</") ? -1 : tag.ends_with ("/>") ? 0 : 1;

        if (depth <= 0)
            return true;

        text.remove_prefix (length);
    }

    return false;
}

/** The decoder allocates the byte count in front of the full stop, whatever follows it. */
bool isUndecodableBlock (const juce::String& name, const juce::String& text)
{
    const juce::String prefix ("base64:");

    if (! name.startsWith (prefix))
        return false;

    const auto dot = text.indexOfChar ('.');
    const juce::int64 numBytes = text.substring (0, dot).getIntValue();
    const juce::int64 numCharacters = text.length() - dot - 1;

    return name == prefix || dot < 0 || numBytes < 0 || numBytes * 8 > numCharacters * 6;
}

void removeWhatATreeCannotHold (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    for (int i = 0; i < element.getNumAttributes();)
    {
        // Removal goes by name and takes the first match, which in damaged text may be an earlier twin.
        if (const auto name = element.getAttributeName (i);
            isUndecodableBlock (name, element.getAttributeValue (i)))
        {
            element.removeAttribute (name);
            i = 0;
        }
        else
        {
            ++i;
        }
    }

    for (auto* child : element.getChildIterator())
        removeWhatATreeCannotHold (*child);
}
} // namespace

juce::ValueTree readStateTree (const void* data, int sizeInBytes)
{
    const auto text = containedText (static_cast<const char*> (data), sizeInBytes);

    if (! isSafeToParse (text) || ! isValidUtf8 (text))
        return {};

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));

    if (xml == nullptr)
        return {};

    removeWhatATreeCannotHold (*xml);
    return juce::ValueTree::fromXml (*xml);
}

} // namespace vimbo
