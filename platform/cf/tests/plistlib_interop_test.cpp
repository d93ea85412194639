// Files written here load in Python's plistlib with the same values, and
// files plistlib writes read back here.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>

#include "platform/cf/plist.h"
#include "plist_samples.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using namespace platform::cf;
using test_support::runCommand;

// Prints each plist file named in argv in a canonical text, one line per
// file, that canonical() below matches.
constexpr const char* kCanonicalScript = R"(
import datetime, plistlib, struct, sys
EPOCH = datetime.datetime(2001, 1, 1)
def canon(v):
    if isinstance(v, bool): return 'true' if v else 'false'
    if isinstance(v, int): return 'int:%d' % v
    if isinstance(v, float): return 'real:' + struct.pack('>d', v).hex()
    if isinstance(v, str): return 'str:' + v.encode('utf-8').hex()
    if isinstance(v, bytes): return 'data:' + v.hex()
    if isinstance(v, datetime.datetime): return 'date:%d' % round((v - EPOCH).total_seconds())
    if isinstance(v, list): return '[' + ','.join(map(canon, v)) + ']'
    if isinstance(v, dict): return '{' + ','.join(canon(k) + '=' + canon(v[k]) for k in sorted(v)) + '}'
    raise TypeError(type(v))
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        print(canon(plistlib.load(f)))
)";

// Writes plistlib's twin of cf_test::sampleValue() as XML to argv[1] and as
// binary to argv[2].
constexpr const char* kWriteSampleScript = R"(
import datetime, plistlib, sys
nested = {'empty array': [], 'empty dict': {}, 'empty string': '', 'empty data': b''}
value = {
    'int': 42, 'negative': -7, 'max': 2**63 - 1, 'min': -2**63,
    'boundaries': [255, 256, 65535, 65536, 4294967295, 4294967296],
    'real': 1.5, 'negative zero': -0.0, 'huge': 1e300, 'true': True, 'false': False,
    'data': bytes(range(256)),
    'date': datetime.datetime(2021, 3, 4, 5, 6, 7), 'old date': datetime.datetime(1970, 1, 1),
    'text': 'Gr\u00fc\u00dfe \u65e5\u672c \U0001F600',
    'markup': 'a < b && c > d "q" \'a\'',
    'white space': '  \t\n  ',
    'nested': [nested, [[1, 'two', 3.0]]],
    'K\u00e9y': 'non-ASCII key',
}
for path, fmt in ((sys.argv[1], plistlib.FMT_XML), (sys.argv[2], plistlib.FMT_BINARY)):
    with open(path, 'wb') as f:
        plistlib.dump(value, f, fmt=fmt)
)";

// Two lowercase digits per byte, as Python's bytes.hex() gives them: C3 A9 becomes c3a9.
std::string hex(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        char pair[3];
        // Where char is signed, 0xC3 without the cast would widen to ffffffc3, which the 3-byte
        // buffer cuts to ff.
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

// Has to give the same text as canon() in kCanonicalScript, so a change to one needs the same
// change in the other. The type tags keep equal numbers apart: 1 is int:1, while 1.0 is real: and
// 16 hex digits. Containers recurse, and each accessor is dereferenced only under the case of its
// own type.
std::string canonical(const Value& value)
{
    switch (value.type()) {
    case Type::String:
        return "str:" + hex(*value.asString());
    case Type::Integer:
        return "int:" + std::to_string(*value.asInteger());
    case Type::Real: {
        // Room for 16 hex digits and the terminator. The high byte comes first, as in
        // struct.pack('>d'): 1.5 gives 3ff8000000000000, and -0.0 gives 8000000000000000, which
        // differs from 0.0.
        char bits[17];
        std::snprintf(bits, sizeof bits, "%016llx",
                      static_cast<unsigned long long>(std::bit_cast<uint64_t>(*value.asReal())));
        return std::string("real:") + bits;
    }
    case Type::Bool:
        return *value.asBool() ? "true" : "false";
    case Type::Data: {
        const Data& data = *value.asData();
        return "data:" + hex(std::string(data.begin(), data.end()));
    }
    case Type::Date:
        // Seconds count from 2001 on both sides, so 1970-01-01 is date:-978307200. The sample's
        // dates are whole seconds, so rounding leaves them as they are.
        return "date:" + std::to_string(std::llround(value.asDate()->seconds));
    case Type::Array: {
        std::string out = "[";
        for (const Value& item : *value.asArray()) {
            // out starts as the one-character bracket, so a size above 1 means that an item is
            // already there and a comma is due: 255 and 256 give [int:255,int:256].
            out += (out.size() > 1 ? "," : "") + canonical(item);
        }
        return out + "]";
    }
    case Type::Dict: {
        std::string out = "{";
        // The script sorts keys by code point, while here they come in the order Dict iterates.
        // The texts match only if that is the byte order of UTF-8, which equals code point order.
        for (const auto& [key, item] : *value.asDict()) {
            out += (out.size() > 1 ? "," : "") + canonical(Value(key)) + "=" + canonical(item);
        }
        return out + "}";
    }
    }
    // Reached only for a type without a case above, which would then yield an empty text.
    return {};
}

// runCommand() answers 127 when the program cannot be started.
constexpr int kNotInstalled = 127;

class PlistlibInterop : public testing::Test {
protected:
    std::string file(const std::string& name) const { return (root_.dir() / name).string(); }

    test_support::TempRoot root_;
};

TEST_F(PlistlibInterop, PlistlibReadsOurFiles)
{
    const Value sample = cf_test::sampleValue();
    ASSERT_EQ(writePlistFile(file("ours.xml"), sample, Format::Xml), 0);
    ASSERT_EQ(writePlistFile(file("ours.bin"), sample, Format::Binary), 0);
    // With -c, sys.argv[0] is not a path, so the files start at argv[1]. One run prints a line for
    // each of them.
    const auto result = runCommand({"python3", "-c", kCanonicalScript, file("ours.xml"), file("ours.bin")});
    // Tested before the check for 0, so that a missing python3 goes to the macro and is not taken
    // for a failed script.
    if (result.exitCode == kNotInstalled) {
        VORNA_SKIP_OR_FAIL("python3 is not installed");
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string expected = canonical(sample) + "\n";
    // Both formats hold the same value, so the same line is expected twice.
    EXPECT_EQ(result.out, expected + expected);
}

TEST_F(PlistlibInterop, WeReadPlistlibFiles)
{
    const std::string xml = file("plistlib.xml");
    const std::string binary = file("plistlib.bin");
    const auto written = runCommand({"python3", "-c", kWriteSampleScript, xml, binary});
    if (written.exitCode == kNotInstalled) {
        VORNA_SKIP_OR_FAIL("python3 is not installed");
    }
    ASSERT_EQ(written.exitCode, 0) << written.err;
    for (const std::string& path : {xml, binary}) {
        const ReadResult r = readPlistFile(path);
        ASSERT_EQ(r.status, ReadStatus::Ok) << path;
        // The canonical text also tells -0.0 from 0.0, which compare equal as doubles.
        EXPECT_EQ(canonical(r.value), canonical(cf_test::sampleValue())) << path;
        EXPECT_EQ(r.value, cf_test::sampleValue()) << path;
    }
}

TEST_F(PlistlibInterop, IntegersBeyondSixtyFourBitsAreRefused)
{
    // 2**64 - 1 is above the int64_t maximum of 2**63 - 1. Forced into 64 signed bits it would
    // come back as -1, so both formats must refuse the file.
    const std::string xml = file("big.xml");
    const std::string binary = file("big.bin");
    const auto written =
        runCommand({"python3", "-c",
                    "import plistlib, sys\n"
                    "for p, f in ((sys.argv[1], plistlib.FMT_XML), (sys.argv[2], plistlib.FMT_BINARY)):\n"
                    "    open(p, 'wb').write(plistlib.dumps({'big': 2**64 - 1}, fmt=f))\n",
                    xml, binary});
    if (written.exitCode == kNotInstalled) {
        VORNA_SKIP_OR_FAIL("python3 is not installed");
    }
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(readPlistFile(xml).status, ReadStatus::NotPlist);
    EXPECT_EQ(readPlistFile(binary).status, ReadStatus::NotPlist);
}

}  // namespace
