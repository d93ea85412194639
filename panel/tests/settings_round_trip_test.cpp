// The newer window's printer read and transmission on real roads for
// sample model 179: the printer simulator holds its settings, net-snmp's
// agent serves them as MIB objects made from the same state, and what is
// sent comes back in the printer's default-value answers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "direct_test_support.h"
#include "modeltables/tabrix.h"
#include "panel/pdl_commands.h"
#include "panel/printer_settings.h"
#include "panel/setting_controller2.h"
#include "platform/cf/plist.h"
#include "snmp/snmp_settings.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_agent.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using test_support::ScopedEnv;

// Runs a printer simulator and an SNMP agent from one state, reads the printer's settings through
// both, changes two of them and checks that the change comes back. SetUp starts both servers and
// loads the model's environments; printerOn then describes the printer for one I/O type, and read
// fetches its settings. The test reads by each route, sends a command over the type 1 link and
// reads again. Environment variables, the agent's port file and the queue name tie the steps
// together, so SetUp has to finish first.
constexpr char kQueue[] = "Office";

class SettingsRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The direct roads of an emulated 10.5; later versions send through the
        // printing system.
        root_.setOSVersion("10.5.8");
        ASSERT_TRUE(printer_.running()) << printer_.error();
        test_support::PrinterState state;
        state.status.printerID = 179;
        state.defaults = test_support::everySettingDefaults();
        printer_.reportStatus(state);
        // The agent is built from the same state object as the simulator, so both routes must
        // report equal values.
        agent_ = std::make_unique<test_support::Snmpd>(test_support::printerAgentOptions(state));
        if (!agent_->running()) {
            VORNA_SKIP_OR_FAIL(agent_->error());
        }
        platform::cf::Value settings;
        // The port comes from the running agent and is handed over in a settings file, which has
        // to exist before the first read.
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent_->port()));
        root_.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));

        env_.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(179, &env_), 0);
        next_.reset(PPCreateDependEnvironmentNext(179));
        ASSERT_NE(next_, nullptr);
        ASSERT_NE(next_->mIPV6SupportModel, 0);  // its MIB goes through the I/O framework
        // These are the two I/O types the test uses for this model; a further type needs its own
        // key here.
        sweeper_.watch(makeKey(179, 4));
        sweeper_.watch(makeKey(179, 1));
    }

    panel::SettingPrinter printerOn(int32_t ioType, const std::string& uri)
    {
        // The URI travels in the environment, not in the returned struct, so the latest call
        // decides the device. emplace destroys the earlier ScopedEnv before it builds the new one.
        device_.emplace("DEVICE_URI", uri);
        panel::SettingPrinter p;
        p.printerID = 179;
        p.ioType = ioType;
        p.queue = kQueue;
        p.env = env_;
        p.status.printerID = 179;
        p.status.pIOXType = static_cast<int16_t>(ioType);
        return p;
    }

    panel::RCP_Plist read(panel::SettingPrinter& p)
    {
        panel::RCP_Plist settings;
        // A new plist takes the model's defaults first and the road's answers after them, so the
        // caller's earlier plist plays no part.
        panel::rcpSetPlistDefaultData(settings, env_, *next_);
        const std::unique_ptr<panel::PrinterSettingsRoad> road = panel::printerSettingsRoad(p, *next_);
        panel::readPrinterSettings(settings, *road, p, *next_);
        return settings;
    }

    struct NextFree {
        void operator()(_TabrixEnvironmentNext* next) const { PPReleaseTabrixEnvironmentNext(next); }
    };

    // Members are destroyed from last to first, so the agent and the device variable go before the
    // simulator and the temporary root.
    test_support::TempRoot root_;
    ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    test_support::PrinterSim printer_;
    ScopedEnv queueEnv_{"PRINTER", kQueue};
    std::optional<ScopedEnv> device_;
    std::unique_ptr<test_support::Snmpd> agent_;
    _TabrixEnvironment env_{};
    std::unique_ptr<_TabrixEnvironmentNext, NextFree> next_;
    cmdaccess_test::SegmentSweeper sweeper_;
};

TEST_F(SettingsRoundTrip, BothRoadsReportThePrinterAndTheTransmissionReadsBack)
{
    panel::SettingPrinter network = printerOn(4, printer_.deviceUri());
    const panel::RCP_Plist overMib = read(network);
    EXPECT_EQ(overMib.rcp_Density(), 2);
    EXPECT_EQ(overMib.rcp_SleepMode(), 3);

    panel::SettingPrinter usb = printerOn(1, printer_.deviceUri() + "?iotype=1");
    panel::RCP_Plist settings = read(usb);
    EXPECT_EQ(settings.rcp_Density(), 2);
    EXPECT_EQ(settings.rcp_SleepMode(), 3);

    // The user picks density 4 and standby after 30 minutes.
    settings.rcp_setDensity(4);
    settings.rcp_setSleepMode(4);
    bool reboot = false;
    const std::string command = panel::pdlSettingsCommand(env_, *next_, settings, reboot);
    panel::PrinterCommandLink link(usb.env, usb.status, kQueue, 1);
    ASSERT_EQ(panel::sendJobText(link, command), 0);
    settings.rcp_writePlistData(kQueue);

    const panel::RCP_Plist again = read(usb);
    EXPECT_EQ(again.rcp_Density(), 4);
    EXPECT_EQ(again.rcp_SleepMode(), 4);
    // A separate object, so the picked values cannot come from settings but have to be read back
    // under the queue's name.
    panel::RCP_Plist stored;
    stored.rcp_readPlistData(kQueue, env_, next_.get());
    EXPECT_EQ(stored.rcp_Density(), 4);
    EXPECT_EQ(stored.rcp_SleepMode(), 4);
}

}  // namespace
