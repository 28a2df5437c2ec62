// The journey a new player makes with the ship they cannot afford yet, through the real program
// and a session script: refused, the settings opened and closed, dark matter earned with a promo
// code, the ship bought, chosen and launched. What the screens show comes from `dump-ui`, what is
// stored from `saves dump`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/LaneRun.h"
#include "platform/Json.h"

using namespace starvane;

namespace {

// Reads the whole file as it is; one that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Shell(const std::string& cmd) {
  // std::system returns a wait status, not the exit code, so it is unpacked first. Anything but a
  // normal exit becomes -1 and cannot pass for success.
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The widget at `path` ("MenuCanvas/Hangar/ShipDetail") of a widget tree, or nullptr.
const JsonValue* Widget(const JsonValue& tree, const std::string& path) {
  // Descends one path segment per pass: for "A/B" it finds A among the top widgets, then B among
  // A's children. The result points into `tree`, which must outlive it.
  const JsonValue* list = tree.Find("widgets");
  std::size_t from = 0;
  const JsonValue* found = nullptr;
  while (list && from <= path.size()) {
    const std::size_t slash = path.find('/', from);
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    // Cleared on each level, so a segment without a match does not return its parent.
    found = nullptr;
    for (const JsonValue& w : list->items) {
      const JsonValue* n = w.Find("name");
      // The search does not stop at a match, so among siblings of the same name the last one wins.
      if (n && n->text == name) found = &w;
    }
    if (!found || slash == std::string::npos) return found;
    list = found->Find("children");
    from = slash + 1;
  }
  return nullptr;
}

std::string LabelOf(const JsonValue* w) {
  const JsonValue* l = w ? w->Find("label") : nullptr;
  return l ? l->text : std::string("<none>");
}

// Every label in the tree, depth first.
void Labels(const JsonValue& list, std::vector<std::string>& out) {
  for (const JsonValue& w : list.items) {
    out.push_back(LabelOf(&w));
    if (const JsonValue* c = w.Find("children")) Labels(*c, out);
  }
}

TEST(MenuJourneyCliTest, ARefusedShipBoughtWithAPromoCodeShowsNoRefusalAndStoresItsLoadout) {
  starvane::testing::ScratchDir dir("journey-cli");
  const std::string d = dir.Path();
  {
    // The enclosing braces close the stream, which writes out the script before the program is
    // started on it.
    std::ofstream script(d + "/journey.txt");
    script << "wait-until screen IntroMenu\n"
              "tap \"Enter hangar\"\n"
              "wait-until screen Hangar\n"
              "wait 1\n"
              "tap \"Not now\"\n"
              "wait 0.3\n"
              "tap RightArrow\n"
              "wait 0.8\n"
              "tap Select\n"
              "wait 0.2\n"
              "dump-ui "
           << d
           << "/refused.json\n"
              "tap Settings\n"
              "wait 0.3\n"
              "tap \"Promo code\"\n"
              "tap Field\n"
              "wait 0.2\n"
              "type PILOT_500\n"
              "wait 0.3\n"
              "tap Submit\n"
              "wait 0.3\n"
              "tap Close\n"
              "wait 0.3\n"
              "tap Close\n"
              "wait 0.3\n"
              "tap Select\n"
              "wait 3\n"
              "dump-ui "
           << d
           << "/bought.json\n"
              "tap Primary\n"
              "wait 0.3\n"
              "dump-ui "
           << d
           << "/primary.json\n"
              "tap Back\n"
              "wait 0.3\n"
              "tap Select\n"
              "wait 0.3\n"
              "tap Play\n"
              "wait 0.3\n"
              "dump-ui "
           << d
           << "/launch.json\n"
              "quit\n";
  }
  // Both output streams go to out.txt, which is printed if the program fails.
  ASSERT_EQ(Shell(std::string(STARVANE_BINARY) + " --headless --scene Hangar --data-dir " + d + "/data --script " + d +
                  "/journey.txt >" + d + "/out.txt 2>&1"),
            0)
      << Slurp(d + "/out.txt");

  // Uses EXPECT because ASSERT needs a function returning void; a file that does not parse is
  // reported and yields an empty value.
  auto tree = [&](const char* name) {
    JsonParseResult r = ParseJson(Slurp(d + "/" + name));
    EXPECT_TRUE(r.value) << name;
    return r.value ? *r.value : JsonValue{};
  };
  const std::string detail = "MenuCanvas/Hangar/ShipDetail";
  const JsonValue refused = tree("refused.json");
  const std::string price = LabelOf(Widget(refused, detail + "/Select"));
  // Guards the parsing below: "Unlock: " is eight characters, so substr(8) leaves the number
  // alone.
  ASSERT_EQ(price.rfind("Unlock: ", 0), 0u) << price;
  // The refusal must name the shortfall, not the price: a price of 500 with a balance of 120
  // leaves 380.
  const int missing =
      std::stoi(price.substr(8)) - std::stoi(LabelOf(Widget(refused, "MenuCanvas/Hangar/Overlay/TopBar/Balance")));
  EXPECT_EQ(LabelOf(Widget(refused, detail + "/Refusal")),
            "Not enough dark matter: " + std::to_string(missing) + " more needed");
  // Kept from before the purchase, to show later that the bought ship and the stored one are this
  // same ship.
  const std::string ship = LabelOf(Widget(refused, detail + "/Name"));

  for (const char* name : {"bought.json", "primary.json", "launch.json"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> labels;
    // The labels are copied out as strings, so the temporary tree may go at the end of this
    // statement.
    Labels(*tree(name).Find("widgets"), labels);
    for (const std::string& l : labels) EXPECT_EQ(l.find("Not enough dark matter"), std::string::npos) << l;
  }
  const JsonValue bought = tree("bought.json");
  EXPECT_EQ(LabelOf(Widget(bought, detail + "/Name")), ship);
  EXPECT_EQ(LabelOf(Widget(bought, detail + "/Select")), "Select");
  // The primary slot's list marks the ship's stock weapon fitted.
  const JsonValue primary = tree("primary.json");  // kept: the widget found points into it
  // The item's name holds a dot but no slash, so it counts as one segment of the path.
  const JsonValue* fitted =
      Widget(primary, "MenuCanvas/Hangar/ItemList/List/Content/primary.scatter-blaster/Fitted/Label");
  EXPECT_EQ(LabelOf(fitted), "FITTED");
  // The tree is a temporary here, which is fine as the pointer is only compared and not followed.
  EXPECT_NE(Widget(tree("launch.json"), "MenuCanvas/GameSelection"), nullptr);

  // A second process reads the file after the first has quit, so this checks what reached the
  // disk.
  ASSERT_EQ(Shell(std::string(STARVANE_BINARY) + " saves dump " + d + "/data/sv-loadout.dat >" + d + "/loadout.json"),
            0);
  const std::string loadout = Slurp(d + "/loadout.json");
  // A search for one record, so other ships may be stored around it, but the field order and
  // spacing must match exactly.
  EXPECT_NE(loadout.find("{\"_shipName\": \"" + ship +
                         "\", \"_primary\": \"primary.scatter-blaster\", "
                         "\"_secondary\": \"secondary.charge-lance\", \"_defence\": \"shield.magnet-field\"}"),
            std::string::npos)
      << loadout;
}

}  // namespace
