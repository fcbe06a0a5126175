#include "accessible_screen.hpp"

#include <gio/gio.h>

namespace velmarin::testing {
namespace {

// What a screen reader reads of a table cell: its text, with each embedded
// object (a button in the cell) standing as "[its name]".
std::string cellText(AtspiAccessible* cell) {
    std::string read;
    if (AtspiText* text = atspi_accessible_get_text_iface(cell)) {
        std::unique_ptr<char, decltype(&g_free)> content(atspi_text_get_text(text, 0, -1, nullptr), g_free);
        read = content ? content.get() : "";
        g_object_unref(text);
    }
    static const std::string kEmbeddedObject = "\xEF\xBF\xBC";  // U+FFFC
    std::vector<AccessibleRef> children = childrenOf(cell);
    std::size_t at = 0;
    for (AccessibleRef& child : children) {
        at = read.find(kEmbeddedObject, at);
        if (at == std::string::npos) break;
        const std::string name = "[" + nameOf(child.get()) + "]";
        read.replace(at, kEmbeddedObject.size(), name);
        at += name.size();
    }
    return read;
}

Table readTable(AtspiAccessible* accessible) {
    Table table;
    AtspiTable* iface = atspi_accessible_get_table_iface(accessible);
    if (!iface) return table;
    table.rowCount = atspi_table_get_n_rows(iface, nullptr);
    const gint columns = atspi_table_get_n_columns(iface, nullptr);
    for (gint row = 0; row < table.rowCount; ++row) {
        std::vector<std::string>& cells = table.rows.emplace_back();
        for (gint column = 0; column < columns; ++column) {
            AccessibleRef cell(atspi_table_get_accessible_at(iface, row, column, nullptr));
            cells.push_back(cell ? cellText(cell.get()) : "<no cell>");
        }
    }
    g_object_unref(iface);
    return table;
}

void readInto(AtspiAccessible* accessible, Screen& screen) {
    switch (roleOf(accessible)) {
        case ATSPI_ROLE_HEADING:
            screen.headings.push_back(nameOf(accessible));
            break;
        case ATSPI_ROLE_PUSH_BUTTON:
            screen.buttons.push_back(nameOf(accessible));
            break;
        case ATSPI_ROLE_TABLE:
            screen.tables.push_back(readTable(accessible));
            break;
        default:
            break;
    }
    for (AccessibleRef& child : childrenOf(accessible)) readInto(child.get(), screen);
}

[[maybe_unused]] const auto* const kBus = ::testing::AddGlobalTestEnvironment(new AccessibilityBus);

}  // namespace

void AccessibilityBus::SetUp() {
    ASSERT_NO_FATAL_FAILURE(bus_.start());
    GError* error = nullptr;
    std::unique_ptr<GDBusConnection, Unref> session(
        g_dbus_connection_new_for_address_sync(bus_.address().c_str(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &error));
    ASSERT_TRUE(session) << error->message;
    GVariant* reply =
        g_dbus_connection_call_sync(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &error);
    ASSERT_TRUE(reply) << "no accessibility bus (is at-spi2-core installed?): " << error->message;
    const gchar* accessibilityAddress = nullptr;
    g_variant_get(reply, "(&s)", &accessibilityAddress);
    g_setenv("AT_SPI_BUS_ADDRESS", accessibilityAddress, TRUE);
    g_variant_unref(reply);

    ASSERT_EQ(atspi_init(), 0) << "libatspi was already set up before the test's own bus";
}

void AccessibilityBus::TearDown() {
    atspi_exit();
    // The launcher, its bus and the registry end with the session bus.
    bus_.stop();
}

std::string nameOf(AtspiAccessible* accessible) {
    std::unique_ptr<char, decltype(&g_free)> name(atspi_accessible_get_name(accessible, nullptr), g_free);
    return name ? name.get() : "";
}

AtspiRole roleOf(AtspiAccessible* accessible) {
    return atspi_accessible_get_role(accessible, nullptr);
}

std::vector<AccessibleRef> childrenOf(AtspiAccessible* accessible) {
    std::vector<AccessibleRef> children;
    const gint count = atspi_accessible_get_child_count(accessible, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, i, nullptr)) {
            children.emplace_back(child);
        }
    }
    return children;
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state) {
    std::unique_ptr<AtspiStateSet, Unref> states(atspi_accessible_get_state_set(accessible));
    return states && atspi_state_set_contains(states.get(), state);
}

AccessibleRef findFirst(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& wanted) {
    if (wanted(root)) return AccessibleRef(ATSPI_ACCESSIBLE(g_object_ref(root)));
    for (AccessibleRef& child : childrenOf(root)) {
        if (AccessibleRef found = findFirst(child.get(), wanted)) return found;
    }
    return nullptr;
}

AccessibleRef applicationOf(pid_t pid) {
    AccessibleRef desktop(atspi_get_desktop(0));
    for (AccessibleRef& application : childrenOf(desktop.get())) {
        if (atspi_accessible_get_process_id(application.get(), nullptr) == guint(pid)) return std::move(application);
    }
    return nullptr;
}

void collectTexts(AtspiAccessible* accessible, std::vector<std::string>& texts) {
    if (AtspiText* text = atspi_accessible_get_text_iface(accessible)) {
        std::unique_ptr<char, decltype(&g_free)> content(atspi_text_get_text(text, 0, -1, nullptr), g_free);
        if (content) texts.emplace_back(content.get());
        g_object_unref(text);
    }
    for (AccessibleRef& child : childrenOf(accessible)) collectTexts(child.get(), texts);
}

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << "window \"" << screen.window << "\"\n  headings:";
    for (const std::string& heading : screen.headings) *out << " \"" << heading << "\"";
    *out << "\n  buttons:";
    for (const std::string& button : screen.buttons) *out << " \"" << button << "\"";
    for (const Table& table : screen.tables) {
        *out << "\n  table of " << table.rowCount << " rows:";
        for (const auto& row : table.rows) {
            *out << "\n    |";
            for (const std::string& cell : row) *out << " " << cell << " |";
        }
    }
}

Screen readScreen(AtspiAccessible* application) {
    Screen screen;
    atspi_accessible_clear_cache(application);
    AccessibleRef window = findFirst(application, [](auto* a) { return roleOf(a) == ATSPI_ROLE_FRAME; });
    if (!window) return screen;
    screen.window = nameOf(window.get());
    if (AccessibleRef page = findFirst(window.get(), [](auto* a) { return roleOf(a) == ATSPI_ROLE_DOCUMENT_WEB; })) {
        readInto(page.get(), screen);
    }
    return screen;
}

}  // namespace velmarin::testing
