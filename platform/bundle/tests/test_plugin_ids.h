/*
 * Gives the test plug-in's identifiers to both the C plug-in and the C++ tests. The text forms
 * serve as property list keys and lookup arguments, while the INIT forms initialise a PluginUUID
 * that the plug-in compares byte by byte. A text and its INIT form have to be changed together, or
 * lookups by text and comparisons by bytes would stop agreeing.
 */
#ifndef PLATFORM_BUNDLE_TESTS_TEST_PLUGIN_IDS_H
#define PLATFORM_BUNDLE_TESTS_TEST_PLUGIN_IDS_H
/* The UUIDs of the test plug-in; its Info.plist carries the same texts. */

#define TEST_PLUGIN_TYPE_TEXT "6CA6470C-A509-4B63-B2F3-477B343E1CBF"
/* The bytes follow the text from left to right: 6CA6470C becomes 0x6C, 0xA6, 0x47, 0x0C. The outer
   braces are for the struct, the inner ones for its byte array. */
#define TEST_PLUGIN_TYPE_INIT                                                                                          \
    {                                                                                                                  \
        {                                                                                                              \
            0x6C, 0xA6, 0x47, 0x0C, 0xA5, 0x09, 0x4B, 0x63, 0xB2, 0xF3, 0x47, 0x7B, 0x34, 0x3E, 0x1C, 0xBF             \
        }                                                                                                              \
    }

/* Exists only as text; the tests parse it when they need the bytes. */
#define TEST_PLUGIN_FACTORY_TEXT "0D601B2B-84D5-4CDD-B52A-D73D821F3134"

/* The one interface besides IUnknown that instances answer. */
#define TEST_PLUGIN_ADDER_TEXT "7F518D21-CCCC-4243-9210-99B7984B90D3"
#define TEST_PLUGIN_ADDER_INIT                                                                                         \
    {                                                                                                                  \
        {                                                                                                              \
            0x7F, 0x51, 0x8D, 0x21, 0xCC, 0xCC, 0x42, 0x43, 0x92, 0x10, 0x99, 0xB7, 0x98, 0x4B, 0x90, 0xD3             \
        }                                                                                                              \
    }

#endif
