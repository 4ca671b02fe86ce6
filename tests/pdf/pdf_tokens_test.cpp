// Every token kind against a table of exact bytes.

#include "document/pdf_xref.h"
#include "objects/pdf_containers.h"
#include "objects/pdf_date.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_stream_object.h"
#include "objects/pdf_text.h"
#include "support/pdf_test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace kel::pdf {
namespace {

using test::Written;

// One input and its expected bytes when written as TPdfText and when written as TPdfString.
struct TextCase {
    std::u16string input;
    std::string text;   // as TPdfText
    std::string string; // as TPdfString
};

TEST(PdfTokens, TextAndStringObjects)
{
    // Inputs with code units up to 0xFF are written as literals, escaping parentheses, backslash
    // and control characters. Any wider unit switches both classes to hex. TPdfText prefixes FEFF,
    // and TPdfString writes a backslash as 00A5 where TPdfText keeps 005C, e.g. "C:\\" gives 005C
    // and 00A5.
    const TextCase cases[] = {
        {u"", "()", "()"},
        {u"A(B)", "(A\\(B\\))", "(A\\(B\\))"},
        {u"a\\b", "(a\\\\b)", "(a\\\\b)"},
        {u"x\ny", "(x\\ny)", "(x\\ny)"},
        {u"\r\t\b\f", "(\\r\\t\\b\\f)", "(\\r\\t\\b\\f)"},
        {u"a\u3042", "<FEFF00613042>", "<00613042>"},
        {u"C:\\\u3042", "<FEFF0043003A005C3042>", "<0043003A00A53042>"},
        {u"caf\u00E9", "(caf\xE9)", "(caf\xE9)"},
        // A surrogate pair and unpaired surrogates are written as their code units.
        {u"\U0001F600", "<FEFFD83DDE00>", "<D83DDE00>"},
        {std::u16string(1, char16_t(0xD800)) + u"a", "<FEFFD8000061>", "<D8000061>"},
        {std::u16string(1, char16_t(0xDC00)), "<FEFFDC00>", "<DC00>"},
    };
    for (const auto& c : cases) {
        // The same input goes through both classes, so the two rows of bytes are compared side by
        // side.
        TPdfText text(c.input);
        TPdfString string(c.input);
        EXPECT_EQ(Written(text), c.text) << c.text;
        EXPECT_EQ(Written(string), c.string) << c.string;
    }
}

TEST(PdfTokens, Names)
{
    // Delimiters, '#', space and bytes outside printable ASCII are written as #XX. Non-ASCII text
    // is UTF-8 encoded first and each byte escaped. An unpaired surrogate becomes EF BF BD, the
    // UTF-8 replacement character, and an empty name is a bare "/".
    const std::pair<std::u16string, std::string> cases[] = {
        {u"F0", "/F0"},
        {u"A B", "/A#20B"},
        {u"a/b", "/a#2Fb"},
        {u"x#y", "/x#23y"},
        {u"%()<>[]{}", "/#25#28#29#3C#3E#5B#5D#7B#7D"},
        {u"!~", "/!~"},
        {u"\t\u00E9\u007F", "/#09#E9#7F"},
        {u"\u3042", "/#E3#81#82"},
        {u"\U0001F600", "/#F0#9F#98#80"},
        {std::u16string(1, char16_t(0xDBFF)), "/#EF#BF#BD"},
        {u"", "/"},
    };
    for (const auto& [input, bytes] : cases) {
        TPdfName name(input);
        EXPECT_EQ(Written(name), bytes);
    }
}

TEST(PdfTokens, ScalarsAndGeneralReals)
{
    TPdfNull null;
    TPdfBoolean no(false);
    TPdfBoolean yes(true);
    TPdfNumber negative(-5);
    TPdfNumber zero;
    // The most negative int is written in full, with no overflow from negating it.
    TPdfNumber smallest(std::numeric_limits<int>::min());
    EXPECT_EQ(Written(null), "null");
    EXPECT_EQ(Written(no), "false");
    EXPECT_EQ(Written(yes), "true");
    EXPECT_EQ(Written(negative), "-5");
    EXPECT_EQ(Written(zero), "0");
    EXPECT_EQ(Written(smallest), "-2147483648");

    // General reals use up to 15 significant digits (1/3 gives fifteen 3s) and never an exponent,
    // so 1e-7 is written with all its zeros. A zero fraction is dropped, -0 is written as 0, and
    // NaN and infinity are written as 0.
    const std::pair<double, std::string> reals[] = {
        // clang-format off
        {1.5, "1.5"}, {2.0, "2"}, {-0.25, "-0.25"}, {0.0, "0"}, {-0.0, "0"},
        {0.1, "0.1"}, {1.0 / 3.0, "0.333333333333333"}, {123456789.125, "123456789.125"},
        {0.00001, "0.00001"}, {1e-7, "0.0000001"}, {1e20, "100000000000000000000.0"},
        {std::nan(""), "0"}, {std::numeric_limits<double>::infinity(), "0"},
        // clang-format on
        // Bare digits from 2^31 on would read as an integer past the limits: they keep a point.
        // clang-format off
        {2147483647.0, "2147483647"}, {2147483647.4, "2147483647.4"}, {2147483648.0, "2147483648.0"},
        {-2147483648.0, "-2147483648.0"}, {-2147483647.0, "-2147483647"}, {99999999999.0, "99999999999.0"},
        // clang-format on
        // Beyond a 32-bit float's range readers cannot hold a real: clamped to it.
        {std::numeric_limits<float>::max(), "340282346638528000000000000000000000000.0"},
        {-1e300, "-340282346638528000000000000000000000000.0"},
    };
    for (const auto& [value, bytes] : reals) {
        TPdfReal real(value);
        EXPECT_EQ(Written(real), bytes) << value;
    }
}

TEST(PdfTokens, RealsIgnoreTheLocale)
{
    // A locale with a decimal comma must not leak into the file.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // German and French locales both use a decimal comma. If neither is installed, only LC_NUMERIC
    // is set, and the test then checks the default formatting.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
        std::setlocale(LC_NUMERIC, "C.UTF-8");
    }
    TPdfReal real(1.5);
    EXPECT_EQ(Written(real), "1.5");
    EXPECT_EQ(FormatPdfReal(28.25), u"28.25");
    // EXPECT failures do not return early, so this restore always runs before later tests.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(PdfTokens, TwoDecimalReals)
{
    // Rounds half up to two decimals and drops trailing zeros: 0.125 gives 0.13 and 99.999 gives
    // 100. -0.005 gives floor(-0.5+0.5)=0, written as 0 and not -0, while -0.006 gives
    // floor(-0.6+0.5)=-1, written as -0.01. 12.345F is a float just above 12.345, so it rounds up.
    const std::pair<double, std::u16string> cases[] = {
        // clang-format off
        {0.125, u"0.13"}, {1.0 / 3.0, u"0.33"}, {12.5, u"12.5"}, {3, u"3"}, {-1.5, u"-1.5"},
        {28.25, u"28.25"}, {536, u"536"}, {0, u"0"}, {12.345F, u"12.35"}, {-0.004, u"0"},
        {-0.005, u"0"}, {-0.006, u"-0.01"}, {99.999, u"100"}, {1e9, u"1000000000"},
        // clang-format on
        {3e9, u"3000000000.0"},
        {std::numeric_limits<float>::max(), u"340282346638528000000000000000000000000.0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatPdfReal(value), text) << value;
    }
}

TEST(PdfTokens, TwoDecimalRealsAgreeWithTheGeneralFormatEverywhere)
{
    // The short path for ordinary coordinates must give exactly the general format's bytes.
    std::mt19937_64 random(42);
    // Hand-picked half-hundredth ties and values near one billion, where the x*100+0.5 arithmetic
    // is closest to its rounding edges.
    std::vector<double> values = {0.005, -0.015, 0.995, 999999999.994, 999999999.995, -999999999.996, 1e9 - 0.01};
    // Six scales times 20000 draws times three forms each add 360000 random values.
    for (double scale : {1e-3, 1.0, 1e3, 1e6, 1e9, 1e10}) {
        std::uniform_real_distribution<double> spread(-scale, scale);
        for (int i = 0; i < 20000; ++i) {
            values.push_back(spread(random));
            // Canvas operands are floats, so the double just drawn is also tested after a round
            // trip through float.
            values.push_back(static_cast<float>(values.back())); // canvas operands are floats
            // back() is now the float-rounded value, so this adds that value already rounded to
            // hundredths, which must come out unchanged.
            values.push_back(std::round(values.back() * 100.0) / 100.0);
        }
    }
    for (double value : values) {
        // The expected bytes are the general format applied to the value rounded half up to
        // hundredths. ASSERT stops at the first mismatch, so a systematic difference does not
        // flood the output.
        ASSERT_EQ(FormatPdfReal(value), FormatPdfGeneralReal(std::floor(value * 100.0 + 0.5) / 100.0)) << value;
    }
}

TEST(PdfTokens, IntegersAndZeroPadding)
{
    EXPECT_EQ(FormatPdfInteger(0), u"0");
    EXPECT_EQ(FormatPdfInteger(-42), u"-42");
    // Pads with leading zeros to the width. A negative value gives all zeros, a wider number is
    // never cut, and width 0 gives the plain digits.
    EXPECT_EQ(ZeroPadded(11, 10), u"0000000011");
    EXPECT_EQ(ZeroPadded(-1, 10), u"0000000000");
    EXPECT_EQ(ZeroPadded(65535, 5), u"65535");
    EXPECT_EQ(ZeroPadded(123456, 5), u"123456");
    EXPECT_EQ(ZeroPadded(7, 0), u"7");
}

TEST(PdfTokens, TextRoutines)
{
    EXPECT_EQ(EscapeLiteral(u"(a)\\\r\n\t\b\f"), u"\\(a\\)\\\\\\r\\n\\t\\b\\f");
    // Only a code unit above 0xFF counts as wide, and 0xFF itself does not.
    EXPECT_FALSE(HasWideChars(u"abc\u00FF"));
    EXPECT_TRUE(HasWideChars(u"ab\u0100"));
    EXPECT_EQ(HexOfText(u"a\u3042\\"), u"00613042005C");
    // Same backslash difference as in the string objects above: 005C for text, 00A5 for a string.
    EXPECT_EQ(HexOfString(u"a\u3042\\"), u"0061304200A5");
    // Only code units up to 0xFF reach the file as themselves.
    EXPECT_EQ(PdfBytesOfText(u"A\u00E9\u3042"), "A\xE9?");
    TPdfMemoryStream stream;
    // Empty text writes no bytes at all.
    StreamWriteText(u"", stream);
    EXPECT_EQ(stream.Size(), 0U);

    TPdfDictionary typed;
    // A dictionary without Type, and a null pointer, both give an empty type.
    EXPECT_EQ(DictionaryType(&typed), u"");
    typed.AddNameItem(u"Type", u"Pages");
    EXPECT_EQ(DictionaryType(&typed), u"Pages");
    EXPECT_EQ(DictionaryType(nullptr), u"");
    const TPdfRect rect = MakePdfRect(1, 2, 3, 4);
    EXPECT_EQ(rect.Left, 1);
    // The fourth argument goes to Bottom and the first to Left.
    EXPECT_EQ(rect.Bottom, 4);
}

TEST(PdfTokens, Utf8Conversion)
{
    EXPECT_EQ(Utf16ToUtf8(u"a\u3042\U0001F600"), "a\xE3\x81\x82\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16("a\xE3\x81\x82\xF0\x9F\x98\x80"), u"a\u3042\U0001F600");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF\xFF\xE3\x81"), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

TEST(PdfTokens, ArraysAndReferences)
{
    const int box[] = {0, 0, 596, 842};
    // Each number is followed by a space, hence the space before ']'. An empty array has none.
    EXPECT_EQ(Written(*TPdfArray::CreateNumArray(nullptr, box)), "[0 0 596 842 ]");
    TPdfArray empty;
    EXPECT_EQ(Written(empty), "[]");

    TPdfXref xref;
    // Entry 0 is the xref's free head, so five objects take numbers 1 to 5 and the next one gets
    // 6.
    for (int i = 0; i < 5; ++i) {
        xref.AddObject(std::make_unique<TPdfNull>());
    }
    auto& six = xref.Add(std::make_unique<TPdfName>(u"Six"));
    ASSERT_EQ(six.ObjectNumber(), 6);
    {
        TPdfArray array(&xref);
        // The same indirect object may be referenced twice, and each reference is written as "6 0
        // R".
        array.AddItem(six);
        array.AddItem(six);
        EXPECT_EQ(Written(array), "[6 0 R 6 0 R ]");
        EXPECT_EQ(array.Items(0), &six);
        // Items and FindName follow the reference through the array's xref to the object itself.
        EXPECT_EQ(array.FindName(u"Six"), &six);
        TPdfArray unmanaged;
        unmanaged.AddItem(six);
        // Without an xref the reference cannot be followed, so Items returns nullptr.
        EXPECT_EQ(unmanaged.Items(0), nullptr);
    }
    // Destroying the arrays left object 6 with its owner.
    EXPECT_EQ(xref.GetObject(6), &six);
    // Written gives an indirect object's reference form. Its full "obj" form comes from
    // WriteValueToStream, as in IndirectForm.
    EXPECT_EQ(Written(six), "6 0 R");

    TPdfArray direct;
    TPdfObject& name = direct.AddItem(std::make_unique<TPdfName>(u"DCTDecode"));
    direct.AddItem(name); // the same direct object again: ignored
    EXPECT_EQ(Written(direct), "[/DCTDecode ]");
    // RemoveName reports whether it found the name: true once, then false.
    EXPECT_TRUE(direct.RemoveName(u"DCTDecode"));
    EXPECT_FALSE(direct.RemoveName(u"DCTDecode"));
    EXPECT_EQ(Written(direct), "[]");
}

// An array over a static table of numbers reads, counts and writes as one built from the values.
TEST(PdfTokens, ArraysOverStaticNumbersBehaveAsBuiltOnes)
{
    // A static int16 table: the arrays below must behave like arrays built item by item.
    static constexpr std::int16_t kTable[] = {278, -5, 0, 556};
    const auto values = std::span<const std::int16_t>(kTable);
    EXPECT_EQ(Written(*TPdfArray::CreateNumArray(nullptr, values)), "[278 -5 0 556 ]");

    const auto read = TPdfArray::CreateNumArray(nullptr, values);
    EXPECT_EQ(read->ItemCount(), 4);
    EXPECT_EQ(read->NumberValue(1), -5);
    // Index 4 is one past the last of four items and throws.
    EXPECT_THROW((void)read->NumberValue(4), EPdfListIndexError);
    EXPECT_EQ(read->FindName(u"x"), nullptr);
    auto* number = dynamic_cast<TPdfNumber*>(read->Items(3));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Value(), 556);
    // After SetValue, both NumberValue and the written bytes show 7 in place of 556.
    number->SetValue(7); // elements once handed out are the array's own objects
    EXPECT_EQ(read->NumberValue(3), 7);
    EXPECT_EQ(Written(*read), "[278 -5 0 7 ]");

    const auto grown = TPdfArray::CreateNumArray(nullptr, values);
    grown->AddItem(std::make_unique<TPdfName>(u"End"));
    EXPECT_EQ(grown->ItemCount(), 5);
    // In range but not a number gives nullopt, unlike the out-of-range throw above.
    EXPECT_EQ(grown->NumberValue(4), std::nullopt);
    EXPECT_EQ(Written(*grown), "[278 -5 0 556 /End ]");
}

TEST(PdfTokens, DictionaryOrderAndInternalElements)
{
    TPdfDictionary page;
    page.AddNameItem(u"Type", u"Page");
    // An internal item is counted and found by look-up but not written.
    page.AddInternalItem(u"_Font", std::make_unique<TPdfName>(u"Arial"));
    EXPECT_EQ(Written(page), "<<\r\n/Type /Page\r\n>>");
    EXPECT_EQ(page.ItemCount(), 2);
    ASSERT_NE(page.PdfNameByName(u"_Font"), nullptr);
    EXPECT_EQ(page.PdfNameByName(u"_Font")->Value(), u"Arial");
    EXPECT_EQ(page.PdfNumberByName(u"_Font"), nullptr); // another class: nothing
    EXPECT_EQ(page.ValueByName(u"type"), nullptr);      // case-sensitive

    TPdfDictionary info;
    info.AddItem(u"Producer", std::make_unique<TPdfText>(u"P"));
    info.AddItem(u"CreationDate", std::make_unique<TPdfText>(u"D"));
    // Adding a key again replaces its value, so only Q is written for Producer.
    info.AddItem(u"Producer", std::make_unique<TPdfText>(u"Q"));
    EXPECT_EQ(Written(info), "<<\r\n/CreationDate (D)\r\n/Producer (Q)\r\n>>");
    info.RemoveItem(u"Producer");
    // Removing an absent key is a no-op and does not throw.
    info.RemoveItem(u"Absent");
    EXPECT_EQ(Written(info), "<<\r\n/CreationDate (D)\r\n>>");

    TPdfDictionary empty;
    EXPECT_EQ(Written(empty), "<<\r\n>>");

    TPdfDictionary outer;
    // AddItem returns the stored object, so the new dictionary can be filled after it is added.
    auto& inner = static_cast<TPdfDictionary&>(outer.AddItem(u"Font", std::make_unique<TPdfDictionary>()));
    inner.AddNumberItem(u"N", 1);
    outer.AddItem(u"Font", inner); // the very object the key holds: nothing changes
    EXPECT_EQ(Written(outer), "<<\r\n/Font <<\r\n/N 1\r\n>>\r\n>>");
}

// Each typed look-up finds its own class, through a reference too, and nothing else.
TEST(PdfTokens, TypedLookups)
{
    TPdfXref xref;
    auto& indirect = xref.Add(std::make_unique<TPdfReal>(2.5));
    TPdfDictionary d(&xref);
    auto& number = d.AddNumberItem(u"Number", 7);
    auto& real = d.AddItem(u"Real", std::make_unique<TPdfReal>(1.5));
    auto& text = d.AddItem(u"Text", std::make_unique<TPdfText>(u"t"));
    auto& string = d.AddItem(u"String", std::make_unique<TPdfString>(u"s"));
    auto& name = d.AddNameItem(u"Name", u"n");
    auto& dictionary = d.AddItem(u"Dictionary", std::make_unique<TPdfDictionary>());
    auto& array = d.AddItem(u"Array", std::make_unique<TPdfArray>());
    auto& boolean = d.AddItem(u"Boolean", std::make_unique<TPdfBoolean>(true));
    // The Reference key holds a reference to the indirect real 2.5. Look-ups follow it to the
    // target object.
    d.AddItem(u"Reference", indirect);

    const std::u16string_view keys[] = {u"Number",     u"Real",  u"Text",    u"String",    u"Name",
                                        u"Dictionary", u"Array", u"Boolean", u"Reference", u"Absent"};
    for (const std::u16string_view key : keys) {
        // For Reference the expected object is the indirect target. For Absent, ValueByName gives
        // nullptr, so every typed look-up must also give nullptr.
        const TPdfObject* expected = key == u"Reference" ? &indirect : d.ValueByName(key);
        EXPECT_EQ(d.ValueByName(key), expected);
        // Both Real and Reference lead to a TPdfReal. The integer under Number is not one, so
        // PdfRealByName makes no conversion between classes.
        const bool isReal = key == u"Real" || key == u"Reference";
        EXPECT_EQ(d.PdfNumberByName(key), key == u"Number" ? &number : nullptr);
        EXPECT_EQ(d.PdfRealByName(key), isReal ? expected : nullptr);
        EXPECT_EQ(d.PdfTextByName(key), key == u"Text" ? &text : nullptr);
        EXPECT_EQ(d.PdfStringByName(key), key == u"String" ? &string : nullptr);
        EXPECT_EQ(d.PdfNameByName(key), key == u"Name" ? &name : nullptr);
        EXPECT_EQ(d.PdfDictionaryByName(key), key == u"Dictionary" ? &dictionary : nullptr);
        EXPECT_EQ(d.PdfArrayByName(key), key == u"Array" ? &array : nullptr);
        EXPECT_EQ(d.PdfBooleanByName(key), key == u"Boolean" ? &boolean : nullptr);
    }
    EXPECT_EQ(d.PdfRealByName(u"Real"), &real);
    EXPECT_EQ(d.ValueByName(u"Absent"), nullptr);
    EXPECT_EQ(d.PdfRealByName(u"Reference")->Value(), 2.5);
}

TEST(PdfTokens, IndirectForm)
{
    TPdfXref xref;
    // Added to the empty xref, the catalog becomes object 1, generation 0.
    auto& catalog = xref.Add(std::make_unique<TPdfDictionary>(&xref));
    catalog.AddNameItem(u"Type", u"Catalog");
    TPdfMemoryStream stream;
    catalog.WriteValueToStream(stream);
    // WriteValueToStream of an indirect object writes the full "1 0 obj ... endobj" form with CRLF
    // line ends.
    EXPECT_EQ(stream.Bytes(), "1 0 obj\r\n<<\r\n/Type /Catalog\r\n>>\r\nendobj\r\n");
    EXPECT_EQ(catalog.ObjectType(), otIndirectObject);
    EXPECT_EQ(catalog.GenerationNumber(), 0);
}

TEST(PdfTokens, Streams)
{
    TPdfStream flate;
    // A new stream already has a Filter array to fill, and its Length is computed from the data
    // when it is written.
    flate.Attributes().PdfArrayByName(u"Filter")->AddItem(std::make_unique<TPdfName>(u"FlateDecode"));
    flate.Stream().Write("abc");
    flate.Stream().Seek(1); // data is written from its first byte whatever the position
    // The data sits between "stream\r\n" and "\nendstream".
    EXPECT_EQ(Written(flate), "<<\r\n/Length 3\r\n/Filter []\r\n>>\r\nstream\r\nabc\nendstream");

    TPdfStream empty;
    // An empty stream is still written with Length 0 and an empty Filter array.
    EXPECT_EQ(Written(empty), "<<\r\n/Length 0\r\n/Filter []\r\n>>\r\nstream\r\n\nendstream");

    TPdfImage image;
    image.Attributes().PdfArrayByName(u"Filter")->AddItem(std::make_unique<TPdfName>(u"DCTDecode"));
    // The explicit length keeps the NUL byte that a plain C-string literal would end at.
    image.Stream().Write(std::string_view("\0\xFF", 2));
    static constexpr char kImage[] = "<<\r\n/Length 2\r\n/Filter [/DCTDecode ]\r\n>>\r\nstream\r\n\0\xFF\nendstream";
    // sizeof-1 drops only the terminator and keeps the embedded NUL.
    EXPECT_EQ(Written(image), std::string(kImage, sizeof(kImage) - 1));

    TPdfBinary binary;
    binary.Stream().Write("raw");
    binary.Stream().Rewind();
    // TPdfBinary writes its bytes as they are, with no dictionary or stream keywords.
    EXPECT_EQ(Written(binary), "raw");
}

TEST(PdfTokens, MemoryStreamOverwritesAtItsPosition)
{
    TPdfMemoryStream stream;
    stream.Write("abcdef");
    stream.Seek(2);
    stream.Write("XY");
    EXPECT_EQ(stream.Bytes(), "abXYef");
    // Writing past the end overwrites "ef" and then extends the stream.
    stream.Write("1234");
    EXPECT_EQ(stream.Bytes(), "abXY1234");
    // Seeking past the end stops at the size, 8.
    stream.Seek(100);
    EXPECT_EQ(stream.Position(), 8U);
}

// Shared bytes are the content as they are; a write takes a private copy and leaves them unchanged.
TEST(PdfTokens, MemoryStreamRefersToSharedBytesUntilWrittenInto)
{
    const auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'a', 'b', 'c'});
    TPdfMemoryStream stream;
    stream.AssignShared(shared);
    EXPECT_TRUE(stream.SharesBytes());
    EXPECT_EQ(stream.Bytes(), "abc");
    EXPECT_EQ(static_cast<const void*>(stream.Bytes().data()), static_cast<const void*>(shared->data()));
    // AssignShared puts the position at the end, 3.
    EXPECT_EQ(stream.Position(), 3U);

    stream.Seek(1);
    // The write at position 1 first copies the shared bytes and then overwrites and extends the
    // copy: "aXYZ".
    stream.Write("XYZ");
    EXPECT_FALSE(stream.SharesBytes());
    EXPECT_EQ(stream.Bytes(), "aXYZ");
    EXPECT_EQ(std::string(shared->begin(), shared->end()), "abc");

    TPdfMemoryStream reserved;
    reserved.AssignShared(shared);
    // Reserve also takes a private copy, as the differing data pointers show.
    reserved.Reserve(64);
    EXPECT_EQ(reserved.Bytes(), "abc");
    EXPECT_NE(static_cast<const void*>(reserved.Bytes().data()), static_cast<const void*>(shared->data()));

    stream.AssignShared(shared);
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0U);
    stream.AssignShared(nullptr);
    EXPECT_EQ(stream.Bytes(), "");
    // The count of 1 shows that Clear and AssignShared(nullptr) released the streams' references.
    EXPECT_EQ(shared.use_count(), 1) << "no stream holds the shared bytes any more";
}

TEST(PdfTokens, Dates)
{
    const TPdfDateTime moment{2026, 2, 3, 4, 5, 6};
    // "D:" followed by year, month, day, hour, minute and second, 16 characters in all.
    const std::u16string text = PdfDateText(FixedClock(moment));
    EXPECT_EQ(text, u"D:20260203040506");
    EXPECT_EQ(ParsePdfDate(text), moment);
    // The first two characters are not checked, so "XX" parses. 2024-02-29 is accepted as a leap
    // day.
    EXPECT_EQ(ParsePdfDate(u"XX20240229235959"), (TPdfDateTime{2024, 2, 29, 23, 59, 59}));
    EXPECT_EQ(PdfDateText(SystemClock()).size(), 16U);
    EXPECT_TRUE(TPdfDateTime{}.IsZero());

    // Refused: lengths 15, 17 and 0, a non-digit, month 13, February 30, February 29 of 2025, hour
    // 24, minute 60, second 60, year 0 and a '-' inside a field.
    const std::u16string bad[] = {
        u"D:2026020304050",  u"D:202602030405060", u"",
        u"D:2026X203040506", u"D:20261303040506",  u"D:20260230040506",
        u"D:20250229000000", u"D:20260203240000",  u"D:20260203006000",
        u"D:20260203000060", u"D:00000101000000",  u"D:2026-1-3040506",
    };
    for (const auto& text16 : bad) {
        EXPECT_THROW((void)ParsePdfDate(text16), EPdfConvertError) << Utf16ToUtf8(text16);
    }
}

TEST(PdfTokens, XrefEntryLines)
{
    TPdfXref xref;
    // A fresh xref holds only the free head entry: offset 0 and generation 65535, marked f.
    EXPECT_EQ(xref.GetItem(0).AsString(), u"0000000000 65535 f");
    auto& object = xref.AddObject(std::make_unique<TPdfNull>());
    xref.GetItem(object.ObjectNumber()).SetByteOffset(11);
    // An entry line is a 10-digit byte offset, a 5-digit generation and "n" for an object in use.
    EXPECT_EQ(xref.GetItem(1).AsString(), u"0000000011 00000 n");
    EXPECT_EQ(xref.ItemCount(), 2);
    // Entry 0 has no object behind it.
    EXPECT_EQ(xref.GetObject(0), nullptr);
}

} // namespace
} // namespace kel::pdf
