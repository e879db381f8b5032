// The XML property-list form of the preferences and their defaults.
#include "Shared/Host/HostPrefs.h"

#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>

namespace Quorvel::Host {

namespace {

// Walks the <key>/<value> pairs of a <dict>; `value` is called with each
// key and its value element and answers an error text or "".
template <typename F>
std::string readDict(const pugi::xml_node& dict, F value)
{
    // The loop advances twice for a pair: to the value at the end of the body, then past it in the
    // loop header.
    for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
        // Whitespace that is a dictionary's only content arrives as a text node, so an empty
        // dictionary spread over two lines still reads as empty.
        if (key.type() != pugi::node_element)
            continue;
        if (std::string(key.name()) != "key")
            return std::string("expected <key>, found <") + key.name() + ">";
        // The value is the next element after the key, with any other nodes between them skipped.
        // A key at the end of the dictionary has none and is an error.
        pugi::xml_node item = key.next_sibling();
        while (item && item.type() != pugi::node_element)
            item = item.next_sibling();
        if (!item)
            return std::string("no value for key \"") + key.child_value() + "\"";
        std::string problem = value(key.child_value(), item);
        // The first problem stops the walk; pairs read before it have already been stored, and
        // readPropertyList() clears them.
        if (!problem.empty())
            return problem;
        key = item;
    }
    return "";
}

std::string readEntry(const pugi::xml_node& dict, PreferenceDictionary* out)
{
    return readDict(dict, [out](const char* key, const pugi::xml_node& item) -> std::string {
        // Other property-list types, such as <integer> or <true/>, are refused, because the
        // preferences hold text only. A key given twice keeps its last value.
        if (std::string(item.name()) != "string")
            return std::string("value of key \"") + key + "\" is not a <string>";
        (*out)[key] = item.child_value();
        return "";
    });
}

std::string readDomain(const pugi::xml_document& doc, PreferenceDomain* out)
{
    pugi::xml_node plist = doc.document_element();
    if (std::string(plist.name()) != "plist")
        return "the root element is not <plist>";
    // Takes the first element under <plist>; any elements after it are not looked at.
    pugi::xml_node root = plist.first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    if (!root || std::string(root.name()) != "dict")
        return "the property list does not hold a <dict>";
    return readDict(root, [out](const char* entry, const pugi::xml_node& item) -> std::string {
        if (std::string(item.name()) != "dict")
            return std::string("entry \"") + entry + "\" is not a <dict>";
        // Indexing creates the entry even when its dictionary is empty, so empty entries survive a
        // round trip. An entry name that appears twice is merged into one dictionary, later keys
        // overwriting earlier ones.
        return readEntry(item, &(*out)[entry]);
    });
}

void addPair(pugi::xml_node dict, const std::string& key, const char* kind)
{
    // Setting the text through pugixml escapes characters such as & and < when the document is
    // saved. The value element is appended last, which lets the caller reach it with last_child().
    dict.append_child("key").text().set(key.c_str());
    dict.append_child(kind);
}

} // namespace

bool readPropertyList(const std::string& path, PreferenceDomain* out, std::string* error)
{
    // Both outputs are cleared first, so old values do not survive a failed read.
    error->clear();
    out->clear();
    pugi::xml_document doc;
    // Line ends and whitespace-only values are kept as written.
    unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result parsed = doc.load_file(path.c_str(), options);
    if (parsed.status == pugi::status_file_not_found) {
        // pugixml says "not found" for any file it cannot open.
        struct stat info;
        // If the path exists, the failure is a real error, for instance a lack of permission. If
        // it does not, the error stays empty, which callers take as "no preferences yet".
        if (stat(path.c_str(), &info) == 0)
            *error = "the file cannot be opened";
        return false;
    }
    if (!parsed) {
        *error = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    *error = readDomain(doc, out);
    if (!error->empty()) {
        // Drops the entries read before the problem, so the caller gets the whole list or nothing.
        out->clear();
        return false;
    }
    return true;
}

std::string formatPropertyList(const PreferenceDomain& domain)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    pugi::xml_node root = plist.append_child("dict");
    // Maps iterate in key order, so equal preferences give identical text whatever order they were
    // set in.
    for (const auto& [entry, values] : domain) {
        addPair(root, entry, "dict");
        // The <dict> that addPair() has just appended; the entry's keys go inside it.
        pugi::xml_node dict = root.last_child();
        for (const auto& [key, value] : values) {
            addPair(dict, key, "string");
            dict.last_child().text().set(value.c_str());
        }
    }
    std::ostringstream text;
    doc.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

} // namespace Quorvel::Host
