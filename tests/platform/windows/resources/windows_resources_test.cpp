// Checks the compiled Windows resources (the .res file the build makes with
// windres) field by field: manifest, version record and icon group.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "manifest_xml.hpp"
#include "res_reader.hpp"
#include "version_info_reader.hpp"

namespace velmarin::packaging_test {
namespace {

// The file is read on the first call and kept until the program ends, so pointers and references
// into the list stay valid across tests. If reading throws, the static stays uninitialized and the
// next call tries again.
const std::vector<Resource>& compiledResources() {
    static const std::vector<Resource> resources = readResFile(VELMARIN_RES_FILE);
    return resources;
}

// --- Manifest ----------------------------------------------------------------

const Resource& manifestResource() {
    // The pointer refers to the static list, which is why returning a reference from here is
    // sound.
    const Resource* manifest = findResource(compiledResources(), kRtManifest, 1);
    if (!manifest) throw std::runtime_error("no manifest resource with id 1");
    return *manifest;
}

std::vector<XmlElement> manifestElements() {
    const auto& data = manifestResource().data;
    // The temporary string lives until the call returns, and the elements own their strings, so
    // nothing refers to it afterwards.
    return readXmlElements(std::string(data.begin(), data.end()));
}

// The result points into the vector passed in. Callers keep that vector in a named variable;
// passing the temporary from manifestElements() directly would leave the pointers dangling.
std::vector<const XmlElement*> elementsAt(const std::vector<XmlElement>& elements, std::string_view path,
                                          std::string_view ns) {
    std::vector<const XmlElement*> found;
    for (const auto& element : elements) {
        if (element.path == path && element.ns == ns) found.push_back(&element);
    }
    return found;
}

// Compares raw bytes, so a change in line ends or encoding fails here even if the parsed elements
// would be equal.
TEST(ManifestResource, HoldsTheManifestFileByteForByte) {
    EXPECT_EQ(manifestResource().data, readBinaryFile(VELMARIN_MANIFEST_FILE));
}

constexpr std::string_view kAsmV1 = "urn:schemas-microsoft-com:asm.v1";
constexpr std::string_view kAsmV3 = "urn:schemas-microsoft-com:asm.v3";

// The path and namespace select the element; the attributes and text are what it must hold.
// Attributes are compared as a whole map, so an extra one fails as well as a missing one.
struct ManifestElementCase {
    std::string path;
    std::string ns;
    std::map<std::string, std::string> attributes;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup and prints the path instead of the bytes of
// the struct.
void PrintTo(const ManifestElementCase& c, std::ostream* out) {
    *out << c.path;
}

class ManifestElementTest : public testing::TestWithParam<ManifestElementCase> {};

TEST_P(ManifestElementTest, IsPresentOnceWithItsValues) {
    const auto& expected = GetParam();
    const auto elements = manifestElements();
    const auto found = elementsAt(elements, expected.path, expected.ns);
    // Must be a fatal assertion, because the lines below index found[0]. A count of 1 also rejects
    // duplicates.
    ASSERT_EQ(found.size(), 1u) << expected.path << " in " << expected.ns;
    EXPECT_EQ(found[0]->attributes, expected.attributes);
    EXPECT_EQ(found[0]->text, expected.text);
}

// The namespace is part of each case because it varies within one parent: dpiAware and
// dpiAwareness sit side by side but belong to different ones. The strings must match exactly,
// including case and the order inside "permonitorv2,system".
INSTANTIATE_TEST_SUITE_P(
    Manifest, ManifestElementTest,
    testing::Values(
        ManifestElementCase{"assembly", std::string(kAsmV1), {{"manifestVersion", "1.0"}}, ""},
        ManifestElementCase{
            "assembly/assemblyIdentity",
            std::string(kAsmV1),
            {{"type", "win32"}, {"name", "velmarin"}, {"version", "1.0.0.0"}, {"processorArchitecture", "*"}},
            ""},
        ManifestElementCase{"assembly/application/windowsSettings/dpiAware",
                            "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                            {},
                            "true"},
        ManifestElementCase{"assembly/application/windowsSettings/dpiAwareness",
                            "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                            {},
                            "permonitorv2,system"},
        ManifestElementCase{"assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel",
                            std::string(kAsmV3),
                            {{"level", "asInvoker"}, {"uiAccess", "false"}},
                            ""},
        ManifestElementCase{"assembly/dependency/dependentAssembly/assemblyIdentity",
                            std::string(kAsmV1),
                            {{"type", "win32"},
                             {"name", "Microsoft.Windows.Common-Controls"},
                             {"version", "6.0.0.0"},
                             {"processorArchitecture", "*"},
                             {"publicKeyToken", "6595b64144ccf1df"},
                             {"language", "*"}},
                            ""}));

TEST(ManifestResource, DeclaresWindows7To10AsSupported) {
    const auto elements = manifestElements();
    // A set makes the order of the supportedOS elements irrelevant; an unlisted id fails the
    // comparison as surely as a missing one.
    std::set<std::string> ids;
    for (const auto* os : elementsAt(elements, "assembly/compatibility/application/supportedOS",
                                     "urn:schemas-microsoft-com:compatibility.v1")) {
        // at() throws when an element has no Id, which fails the test instead of adding an empty
        // entry.
        ids.insert(os->attributes.at("Id"));
    }
    EXPECT_EQ(ids, (std::set<std::string>{
                       "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                       "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                       "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                       "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
                   }));
}

// --- Version record ----------------------------------------------------------

const VersionNode& versionInfo() {
    // Parsed once, on first use. The tests hold references to nodes inside this tree, so it has to
    // outlive them.
    static const VersionNode info = [] {
        const Resource* version = findResource(compiledResources(), kRtVersion, 1);
        if (!version) throw std::runtime_error("no version resource with id 1");
        return parseVersionInfo(version->data);
    }();
    return info;
}

TEST(VersionResource, IsAVersionInfoBlock) {
    EXPECT_EQ(versionInfo().key, u"VS_VERSION_INFO");
}

// The pointer to member lets a single test body read whichever field the case names.
struct FixedFieldCase {
    std::string name;
    std::uint32_t FixedFileInfo::*field;
    std::uint32_t expected;
};

void PrintTo(const FixedFieldCase& c, std::ostream* out) {
    *out << c.name;
}

class FixedFileInfoTest : public testing::TestWithParam<FixedFieldCase> {};

TEST_P(FixedFileInfoTest, HasTheExpectedValue) {
    // The root block's value holds the fixed fields. A missing or resized value throws in
    // readFixedFileInfo and so fails every case.
    const FixedFileInfo info = readFixedFileInfo(versionInfo().value);
    EXPECT_EQ(info.*GetParam().field, GetParam().expected)
        << GetParam().name << " is 0x" << std::hex << info.*GetParam().field;
}

// The last argument names each test after its field, for example
// Fields/FixedFileInfoTest.HasTheExpectedValue/fileOS. GoogleTest requires such names to be unique
// and made of letters, digits and underscores, so a new case must follow that.
INSTANTIATE_TEST_SUITE_P(Fields, FixedFileInfoTest,
                         testing::Values(FixedFieldCase{"signature", &FixedFileInfo::signature, 0xFEEF04BD},
                                         // File version 1.0.0.0: major and minor in the high word.
                                         FixedFieldCase{"fileVersionMS", &FixedFileInfo::fileVersionMS, 0x00010000},
                                         FixedFieldCase{"fileVersionLS", &FixedFileInfo::fileVersionLS, 0},
                                         // Product version 0.0.0.0.
                                         FixedFieldCase{"productVersionMS", &FixedFileInfo::productVersionMS, 0},
                                         FixedFieldCase{"productVersionLS", &FixedFileInfo::productVersionLS, 0},
                                         FixedFieldCase{"fileFlagsMask", &FixedFileInfo::fileFlagsMask, 0},
                                         FixedFieldCase{"fileFlags", &FixedFileInfo::fileFlags, 0},
                                         // VOS_NT_WINDOWS32
                                         FixedFieldCase{"fileOS", &FixedFileInfo::fileOS, 0x00040004},
                                         // VFT_APP
                                         FixedFieldCase{"fileType", &FixedFileInfo::fileType, 1},
                                         FixedFieldCase{"fileSubtype", &FixedFileInfo::fileSubtype, 0}),
                         [](const testing::TestParamInfo<FixedFieldCase>& info) { return info.param.name; });

TEST(VersionResource, HasOneLanguageNeutralUnicodeStringTable) {
    const VersionNode& strings = versionInfo().child(u"StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    // The key is two four-digit hexadecimal numbers, language then code page: 0000 is language
    // neutral and 04b0 is 4 * 256 + 176 = 1200, UTF-16. It must agree with the Translation value
    // tested below.
    EXPECT_EQ(strings.children[0].key, u"000004b0");
}

TEST(VersionResource, StringTableHoldsExactlyTheProductStrings) {
    const VersionNode& table = versionInfo().child(u"StringFileInfo").child(u"000004b0");
    std::map<std::u16string, std::u16string> values;
    for (const auto& entry : table.children) {
        // A string stored as binary would leave entry.text empty, so this check points at the
        // cause before the map comparison fails.
        EXPECT_TRUE(entry.isText) << std::string(entry.key.begin(), entry.key.end());
        values[entry.key] = entry.text;
    }
    // Comparing whole maps also rejects additional strings, so adding one to the resource means
    // adding it here.
    EXPECT_EQ(values, (std::map<std::u16string, std::u16string>{
                          {u"CompanyName", u"velmarin"},
                          {u"FileDescription", u"velmarin"},
                          {u"ProductName", u"velmarin"},
                          {u"ProductVersion", u"1.0.0"},
                      }));
}

TEST(VersionResource, TranslationIsLanguage0CodePage1200) {
    const VersionNode& translation = versionInfo().child(u"VarFileInfo").child(u"Translation");
    // Four bytes hold exactly one language and code page pair; the fatal check comes before the
    // reads at offsets 0 and 2.
    ASSERT_EQ(translation.value.size(), 4u);
    EXPECT_EQ(readU16(translation.value, 0), 0);
    EXPECT_EQ(readU16(translation.value, 2), 1200);
}

// --- Icon --------------------------------------------------------------------

// One entry of the icon group (GRPICONDIRENTRY).
struct IconEntry {
    // Wider than the single stored byte, because 256 does not fit in one.
    unsigned width = 0;
    unsigned height = 0;
    std::uint16_t bitCount = 0;
    // The size of the image data as the group declares it, checked later against the icon resource
    // itself.
    std::uint32_t bytes = 0;
    // The ordinal of the icon resource that holds this entry's image.
    std::uint16_t id = 0;
};

// Reads a 6-byte header (reserved 0, type 1 for icons, entry count) and then the entries of 14
// bytes each. The order in the file is kept.
std::vector<IconEntry> iconGroupEntries() {
    const Resource* group = findResource(compiledResources(), kRtGroupIcon, 3);
    if (!group) throw std::runtime_error("no icon group with id 3");
    const std::span<const std::uint8_t> data = group->data;
    if (readU16(data, 0) != 0 || readU16(data, 2) != 1) throw std::runtime_error("not an icon group");
    std::vector<IconEntry> entries;
    for (std::size_t i = 0, count = readU16(data, 4); i < count; ++i) {
        // The third entry, i = 2, starts at 6 + 2 * 14 = 34 and needs the data to reach at least
        // byte 48.
        const std::size_t entry = 6 + i * 14;
        if (entry + 14 > data.size()) throw std::runtime_error("icon group is truncated");
        // A stored width or height of 0 means 256.
        entries.push_back({data[entry] ? data[entry] : 256u, data[entry + 1] ? data[entry + 1] : 256u,
                           readU16(data, entry + 6), readU32(data, entry + 8), readU16(data, entry + 12)});
    }
    return entries;
}

// The pixel size an icon image says it has: PNG from its IHDR chunk, a DIB
// from its header, whose height counts the colour and the mask rows.
std::pair<unsigned, unsigned> iconImageSize(std::span<const std::uint8_t> image) {
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the 8-byte signature, the chunk length and type (4 each), and the width and
    // height (4 each), so the reads at 16 and 20 stay in bounds.
    if (image.size() >= 24 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin())) {
        // PNG stores numbers with the high byte first, so the little-endian readU32 cannot be used
        // here.
        auto bigEndian = [&](std::size_t at) {
            return unsigned(image[at]) << 24 | unsigned(image[at + 1]) << 16 | unsigned(image[at + 2]) << 8 |
                   unsigned(image[at + 3]);
        };
        return {bigEndian(16), bigEndian(20)};
    }
    // A DIB starts with the size of its header, 40 for BITMAPINFOHEADER; the width follows at
    // offset 4 and the height at 8.
    if (readU32(image, 0) != 40) throw std::runtime_error("icon image is neither PNG nor a DIB");
    // A 32 pixel icon stores a height of 64, which halves to 32.
    return {readU32(image, 4), readU32(image, 8) / 2};
}

class IconSizeTest : public testing::TestWithParam<unsigned> {};

// Follows the chain from group entry to icon resource to image header, so a size counts only if
// all three agree. An entry that names a missing or differently sized image fails.
TEST_P(IconSizeTest, GroupHasTheSizeBackedByAnIconImage) {
    const unsigned size = GetParam();
    const auto entries = iconGroupEntries();
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const IconEntry& e) { return e.width == size; });
    // Fatal, because the lines below dereference the iterator. The same holds for the null check
    // on the image.
    ASSERT_NE(entry, entries.end()) << "no " << size << " px entry in icon group 3";
    EXPECT_EQ(entry->height, size);
    // 32 bits per pixel keep the alpha channel: the logo's corners stay clear.
    EXPECT_EQ(entry->bitCount, 32);

    const Resource* image = findResource(compiledResources(), kRtIcon, entry->id);
    ASSERT_NE(image, nullptr) << "icon group 3 names icon " << entry->id << ", which is missing";
    EXPECT_EQ(image->data.size(), entry->bytes);
    EXPECT_EQ(iconImageSize(image->data), std::make_pair(size, size));
}

// The 256 case depends on iconGroupEntries turning a stored 0 into 256.
INSTANTIATE_TEST_SUITE_P(Sizes, IconSizeTest, testing::Values(16u, 24u, 32u, 48u, 64u, 128u, 256u));

TEST(IconResource, GroupHoldsOnlyTheExpectedSizes) {
    // A multiset keeps repeats, so two entries of the same width fail here, although IconSizeTest
    // would check just the first of them.
    std::multiset<unsigned> sizes;
    for (const auto& entry : iconGroupEntries()) sizes.insert(entry.width);
    EXPECT_EQ(sizes, (std::multiset<unsigned>{16, 24, 32, 48, 64, 128, 256}));
}

// Looks through every resource rather than using findResource, which would stop at id 3 and miss a
// second group. A group named by a string is collected too and fails the comparison.
TEST(IconResource, IsTheOnlyIconGroup) {
    std::vector<ResourceId> groups;
    for (const auto& resource : compiledResources()) {
        if (resource.type == ResourceId::of(kRtGroupIcon)) groups.push_back(resource.name);
    }
    EXPECT_EQ(groups, std::vector<ResourceId>{ResourceId::of(3)});
}

}  // namespace
}  // namespace velmarin::packaging_test
