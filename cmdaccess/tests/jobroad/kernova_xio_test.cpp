// The class library's transport over the I/O framework finds the
// pass-through functions by name once the common framework is loaded, and
// reads the printer's status from net-snmp's agent through it.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "platform/cf/plist.h"
#include "snmp/snmp_control_mib1.h"
#include "snmp/snmp_settings.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

// Referenced so that the common framework is a needed library of this test.
#include "snmp/xio_snmp.h"

namespace {

using test_support::Snmpd;

TEST(KernovaXio, TheClassLibraryReadsTheStatusThroughTheCommonFramework)
{
    ASSERT_EQ(::dlsym(RTLD_DEFAULT, "SNMPOpenWithXIO"), reinterpret_cast<void*>(&SNMPOpenWithXIO));
    test_support::TempRoot root;
    Snmpd::Options options;
    options.objects.push_back({".1.3.6.1.4.1.32473.1.2.2.1.1.1.4.1", "octet_str", "\"Ready to print\""});
    Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    platform::cf::Value settings;
    settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent.port()));
    root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
    test_support::PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    const test_support::ScopedEnv queueEnv("PRINTER", std::string("xio_queue"));
    const test_support::ScopedEnv deviceEnv("DEVICE_URI", printer.deviceUri());

    SNMPXIOControlMib1 control("xio_queue", 4, 0);
    char status[256] = {};
    ASSERT_EQ(control.SNMPGetStatus(status), 0);
    EXPECT_STREQ(status, "Ready to print");
}

}  // namespace
