// namebook: the name list in-process, and the name menu as a user meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialogue.h"
#include "inprocess.h"
#include "name_list.h"
#include "shown_moves.h"
#include "texts.h"

namespace {

using texts::namebook::notFound;
using texts::namebook::shown;

using support::captureStdout;

// --- The list --------------------------------------------------------------

// The names from head on, each followed by a blank.
std::string names() {
  // Each name carries its blank, so the text ends in one and the empty list gives "". The expected
  // orders in the tables below are written the same way, as in "alpha beta delta ".
  std::string text;
  for (const namenode* ptr = head; ptr != nullptr; ptr = ptr->next) {
    text += std::string(ptr->name) + " ";
  }
  return text;
}

// head and end both null or both set; following next from head ends at end.
void expectWellLinked() {
  // The empty list has to leave here, because the walk below reads through head.
  if (head == nullptr) {
    EXPECT_EQ(end, nullptr);
    return;
  }
  const namenode* last = head;
  // The walk stops on the last node rather than on null, so that the node itself can be compared
  // with end by address. Names would not do, since a list may hold the same name twice.
  while (last->next != nullptr) {
    last = last->next;
  }
  EXPECT_EQ(last, end);
}

// Builds the list from steps: "+name" appends with add, "<name" inserts with
// insertnode. Ids count up from 1 in step order.
void build(const std::vector<std::string>& steps) {
  // The count starts afresh in each call: two calls with one step each give two nodes with id 1,
  // while one call with two steps gives ids 1 and 2.
  int id = 0;
  for (const std::string& step : steps) {
    // The first character of a step is its operation, so the name starts one character on: "+bob"
    // makes a node named "bob".
    namenode* ptr = initnode(step.c_str() + 1, ++id);
    // A failed ASSERT leaves build and not the test that called it, which then goes on with the
    // nodes linked so far. It also requires build to return void.
    ASSERT_NE(ptr, nullptr);
    // Only '+' is looked at. A step with any other first character is inserted, so a mistyped sign
    // is not reported.
    if (step[0] == '+') {
      add(ptr);
    } else {
      insertnode(ptr);
    }
  }
}

// The globals outlive each test: every test starts and ends on an empty list.
class NameListTest : public testing::Test {
 protected:
  void SetUp() override {
    // Nodes that were left in the globals would otherwise appear in front of the names a test
    // adds. The fatal checks that follow keep the test body from running on a list that is not
    // empty.
    deletelist(head);
    ASSERT_EQ(head, nullptr);
    ASSERT_EQ(end, nullptr);
  }
  void TearDown() override {
    // This has to come before the release, while the links the test made are still there to
    // follow. Tests built on this fixture therefore get their final links checked without asking
    // for it.
    expectWellLinked();
    deletelist(head);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(end, nullptr);
  }
};

TEST_F(NameListTest, EmptyListWritesNothingFindsNothingAndReleasesNothing) {
  EXPECT_EQ(captureStdout([] { printlist(head); }), "");
  EXPECT_EQ(searchname(head, "alpha"), nullptr);
  deletelist(head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(end, nullptr);
}

TEST_F(NameListTest, InitnodeMakesAZeroFilledUnlinkedNode) {
  namenode* ptr = initnode("Ann", -7);
  ASSERT_NE(ptr, nullptr);
  EXPECT_STREQ(ptr->name, "Ann");
  EXPECT_EQ(ptr->id, -7);
  EXPECT_EQ(ptr->next, nullptr);
  // The loop starts at the terminator, byte 3 for "Ann", and goes to the end of the array, so it
  // covers the bytes a string comparison does not look at.
  for (std::size_t i = std::strlen("Ann"); i < namecapacity; ++i) {
    EXPECT_EQ(ptr->name[i], '\0') << "byte " << i;
  }
  EXPECT_EQ(head, nullptr) << "making a node links nothing";
  // Until it is added the node belongs to the test alone. Linking it hands it to the list, and
  // TearDown releases it with the rest.
  add(ptr);
}

TEST_F(NameListTest, InitnodeKeepsNineteenCharactersOfALongerName) {
  // The first name is exactly nineteen letters, a to s, and must come through whole; the second
  // has all twenty-six and must be cut to the same nineteen.
  build({"+abcdefghijklmnopqrs", "+abcdefghijklmnopqrstuvwxyz"});
  EXPECT_EQ(names(), "abcdefghijklmnopqrs abcdefghijklmnopqrs ");
}

TEST(NameListMemory, InitnodeGivesNullWhenNoMemoryIsLeft) {
  // The refusal has to be in force before initnode is called. The count of 1 checked afterwards
  // shows that initnode asked for memory once and did not try again. This test runs without the
  // fixture, so its last check relies on other tests having left head null.
  support::AllocationFailure noMemory;
  EXPECT_EQ(initnode("alpha", 1), nullptr);
  EXPECT_EQ(noMemory.refused(), 1U);
  EXPECT_EQ(head, nullptr);
}

TEST_F(NameListTest, AddOnTheEmptyListMakesHeadAndEndThenLinksAfter) {
  build({"+bob"});
  EXPECT_EQ(head, end);
  // A second call to build, so ann gets id 1 just as bob did; the printed lines below expect 1 for
  // both.
  build({"+ann"});
  EXPECT_STREQ(head->name, "bob");
  EXPECT_STREQ(end->name, "ann");
  EXPECT_EQ(captureStdout([] { printlist(head); }), shown("bob", 1) + shown("ann", 1));
}

TEST_F(NameListTest, AddEndsTheListWhateverTheNodesOldLink) {
  namenode stale{};
  namenode* ptr = initnode("ann", 1);
  ASSERT_NE(ptr, nullptr);
  // The old link points to an object on the stack. If add kept it, the list would run on past ann
  // into a node that did not come from the allocator, and releasing the list would reach it.
  ptr->next = &stale;
  add(ptr);
  EXPECT_EQ(end->next, nullptr);
}

TEST_F(NameListTest, PrintnodeWritesNameAndIdLines) {
  build({"+Zoe"});
  // build hands out ids from 1 upwards, so a negative one has to be written into the node
  // afterwards.
  head->id = -42;
  EXPECT_EQ(captureStdout([] { printnode(head); }), shown("Zoe", -42));
}

TEST_F(NameListTest, PrintlistStartsAtTheNodeItIsGiven) {
  build({"+a", "+b", "+c"});
  EXPECT_EQ(captureStdout([] { printlist(head->next); }), shown("b", 2) + shown("c", 3));
}

// How insertnode places a name, in lists built by insertnode alone and in
// lists whose order add has disturbed.
struct InsertCase {
  const char* name;
  // Written in build's notation, so "<" inserts and "+" appends.
  std::vector<std::string> steps;
  // The whole list as names() gives it, with the blank after the last name.
  const char* order;
  // The name end must point to. It is checked apart from the order, because a walk from head does
  // not show a wrong end.
  const char* last;
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter in
// its messages; without it the struct would be shown as raw bytes.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

// NameListTest supplies the empty list before and after, and WithParamInterface adds the parameter
// without bringing in a second Test base class. The search and delete suites below are put
// together in the same way.
class InsertNode : public NameListTest, public testing::WithParamInterface<InsertCase> {};

TEST_P(InsertNode, LinksBeforeTheFirstNameNotSmaller) {
  build(GetParam().steps);
  EXPECT_EQ(names(), GetParam().order);
  ASSERT_NE(end, nullptr);
  EXPECT_STREQ(end->name, GetParam().last);
}

// The disordered lists show that insertnode stops at the first name not smaller and does not look
// further. With omega, alpha in the list, beta meets omega first and goes in front of it, giving
// beta omega alpha. With b, a in the list, c passes both and becomes end. strcmp compares bytes as
// unsigned, so \xE9 ranks above 'z' and upper case ranks below lower case; a name that is the
// beginning of another comes before it.
INSTANTIATE_TEST_SUITE_P(
    NameList, InsertNode,
    testing::Values(
        InsertCase{"IntoTheEmptyList", {"<solo"}, "solo ", "solo"},
        InsertCase{"DeltaAlphaBeta", {"<delta", "<alpha", "<beta"}, "alpha beta delta ", "delta"},
        InsertCase{"AddAfterSortedGoesLastUnsorted",
                   {"<delta", "<alpha", "<beta", "+chi"},
                   "alpha beta delta chi ",
                   "chi"},
        InsertCase{"GreaterThanEveryNameBecomesEnd", {"<a", "<b", "<c"}, "a b c ", "c"},
        InsertCase{"BetweenTwoNames", {"<a", "<c", "<b"}, "a b c ", "c"},
        InsertCase{"UpperCaseBeforeLowerCase", {"<alpha", "<Zeta"}, "Zeta alpha ", "alpha"},
        InsertCase{"LowerCaseAfterUpperCase", {"<Zeta", "<alpha"}, "Zeta alpha ", "alpha"},
        InsertCase{"PrefixBeforeLongerName", {"<abc", "<ab"}, "ab abc ", "abc"},
        InsertCase{"LongerNameAfterPrefix", {"<ab", "<abc"}, "ab abc ", "abc"},
        InsertCase{
            "BytesAboveAsciiSortAfterIt", {"<\xE9t\xE9", "<zoo"}, "zoo \xE9t\xE9 ", "\xE9t\xE9"},
        InsertCase{
            "IntoListDisorderedByAdd", {"+omega", "+alpha", "<beta"}, "beta omega alpha ", "alpha"},
        InsertCase{"PastTheEndOfADisorderedList", {"+b", "+a", "<c"}, "b a c ", "c"},
        InsertCase{"BeforeAnAddedLastNode", {"+a", "+z", "<m"}, "a m z ", "z"}),
    support::CaseName());

TEST_F(NameListTest, EqualNameGoesInFrontAndIsFoundFirst) {
  // The two bobs get ids 2 and 3, which is what tells them apart. The second insertion stops at
  // the equal name and links in front of it, so the order by id is 1, 3, 2 and end stays on the
  // older bob.
  build({"<ann", "<bob", "<bob"});
  EXPECT_EQ(names(), "ann bob bob ");
  const namenode* found = searchname(head, "bob");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, 3);
  EXPECT_EQ(found, head->next);
  EXPECT_EQ(end->id, 2);
}

// Every list of up to five steps, each an add or an insertnode of one of
// four names (two equal but for case), is built by the list and by a plain
// model of the rule: an insertion goes before the first node, from head,
// whose name is not smaller, and an add goes last. The same nodes come out
// in the same order, and end is the last.
TEST_F(NameListTest, InsertnodeBuildsTheListTheRuleSays) {
  // In byte order B comes before a, b and c. The two adds can put b and B in either order, so
  // insertions also meet lists that are not sorted. Six steps in up to five places make 6 + 36 +
  // 216 + 1296 + 7776 = 9330 lists.
  const std::vector<std::string> steps = {"+b", "+B", "<a", "<b", "<B", "<c"};
  // One index into steps for each place in the sequence, used like the digits of a base-6 counter
  // whose first digit turns fastest. Only the first length digits take part in a round.
  std::vector<std::size_t> choice(5, 0);
  for (std::size_t length = 1; length <= choice.size(); ++length) {
    std::fill(choice.begin(), choice.end(), 0);
    for (;;) {
      // The model holds addresses and not copies of names, so two nodes with equal names in
      // swapped places still count as a difference.
      std::vector<const namenode*> model;
      std::string sequence;
      for (std::size_t i = 0; i < length; ++i) {
        const std::string& step = steps[choice[i]];
        sequence += step + " ";
        namenode* ptr = initnode(step.c_str() + 1, static_cast<int>(i));
        ASSERT_NE(ptr, nullptr);
        // The list and the model receive the same node. The model does not own it; deletelist
        // releases it at the end of the round.
        if (step[0] == '+') {
          add(ptr);
          model.push_back(ptr);
        } else {
          insertnode(ptr);
          auto place = model.begin();
          // An equal name stops the search as well, so the new node lands in front of it. With B,
          // b in the model, inserting a passes B, stops at b and gives B a b.
          while (place != model.end() && std::strcmp((*place)->name, ptr->name) < 0) {
            ++place;
          }
          model.insert(place, ptr);
        }
      }
      std::vector<const namenode*> built;
      for (const namenode* ptr = head; ptr != nullptr; ptr = ptr->next) {
        built.push_back(ptr);
      }
      // A fatal check, so the first sequence that differs ends the test and its steps are printed.
      // The nodes are then still linked, and TearDown releases them.
      ASSERT_EQ(built, model) << sequence;
      ASSERT_EQ(end, model.back()) << sequence;
      // The next sequence must start from an empty list. From here on the addresses in model and
      // built are dangling, and both vectors are made anew in the next round.
      deletelist(head);
      std::size_t digit = 0;
      // Counts one up with carry. At length 2 the choices 5, 0 become 0, 1: the first digit
      // reaches 6, goes back to 0 and carries. After 5, 5 both digits wrap and digit ends equal to
      // length, which says that this length is finished. Testing digit against length first keeps
      // the index inside choice when all five digits wrap.
      while (digit < length && ++choice[digit] == steps.size()) {
        choice[digit++] = 0;
      }
      if (digit == length) {
        break;
      }
    }
  }
}

struct SearchCase {
  const char* name;
  const char* sought;
  int id;  // 0: not found
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchName : public NameListTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchName, MatchesByteForByteOnly) {
  // alpha is in the list twice, with ids 1 and 4, so the case that seeks it also shows that the
  // node nearer the head is returned.
  build({"+alpha", "+Beta", "+gamma", "+alpha"});
  const namenode* found = searchname(head, GetParam().sought);
  // 0 can stand for a missing name because build gives no node that id.
  if (GetParam().id == 0) {
    EXPECT_EQ(found, nullptr);
  } else {
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, GetParam().id);
  }
}

// The misses lie close to a stored name: another case of one letter, one letter short, one letter
// too many, and the empty string. A comparison that ignored case or looked at just a part of the
// name would find some of them.
INSTANTIATE_TEST_SUITE_P(
    NameList, SearchName,
    testing::Values(SearchCase{"First", "alpha", 1}, SearchCase{"Middle", "Beta", 2},
                    SearchCase{"Last", "gamma", 3}, SearchCase{"CaseDiffers", "Alpha", 0},
                    SearchCase{"LowerCaseOfUpper", "beta", 0}, SearchCase{"Prefix", "alph", 0},
                    SearchCase{"Longer", "alphas", 0}, SearchCase{"Empty", "", 0}),
    support::CaseName());

TEST_F(NameListTest, SearchnameStartsAtTheNodeItIsGiven) {
  build({"+alpha", "+beta", "+alpha"});
  // The start is past the first alpha, so the match has to be the one with id 3. An answer of 1
  // would mean the search went back to head.
  const namenode* found = searchname(head->next, "alpha");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, 3);
  EXPECT_EQ(searchname(nullptr, "alpha"), nullptr);
}

// deletenode of the node searchname finds, then an add that must link in the
// right place.
struct DeleteCase {
  const char* name;
  std::vector<std::string> steps;
  // A name searchname must find in the built list; the node it returns is the one deleted.
  const char* gone;
  // The list after the deletion in the form names() gives, so "" when the only node goes.
  const char* after;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteNode : public NameListTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteNode, UnlinksTheNodeAndKeepsHeadAndEnd) {
  build(GetParam().steps);
  namenode* ptr = searchname(head, GetParam().gone);
  ASSERT_NE(ptr, nullptr);
  deletenode(ptr);
  EXPECT_EQ(names(), GetParam().after);
  // Checked before the next add, because add moves end to its new node. TearDown would see only
  // the state after that.
  expectWellLinked();
  // add links through end, so this shows that end was left on the right node. After cy is deleted
  // from ann bob cy, the new node has to follow bob.
  build({"+new"});
  EXPECT_EQ(names(), std::string(GetParam().after) + "new ");
  EXPECT_STREQ(end->name, "new");
}

// The positions differ in what must change: head for the first node, end for the last, both for
// the only one, and just the predecessor's link for one in the middle. The lists of two also have
// a single node left afterwards, which must be head and end at once.
INSTANTIATE_TEST_SUITE_P(
    NameList, DeleteNode,
    testing::Values(DeleteCase{"Only", {"+ann"}, "ann", ""},
                    DeleteCase{"First", {"+ann", "+bob", "+cy"}, "ann", "bob cy "},
                    DeleteCase{"Last", {"+ann", "+bob", "+cy"}, "cy", "ann bob "},
                    DeleteCase{"Middle", {"+ann", "+bob", "+cy"}, "bob", "ann cy "},
                    DeleteCase{"LastOfTwo", {"+ann", "+bob"}, "bob", "ann "},
                    DeleteCase{"FirstOfTwo", {"+ann", "+bob"}, "ann", "bob "}),
    support::CaseName());

TEST_F(NameListTest, DeleteOfTheOnlyNodeEmptiesTheList) {
  build({"<ann"});
  deletenode(head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(end, nullptr);
  // The list has to be usable again after its last node is gone: the insertion meets a null head
  // and must set both head and end.
  build({"<bob"});
  EXPECT_EQ(head, end);
}

TEST_F(NameListTest, DeleteOfAnEqualNameTakesTheOneNearerTheHead) {
  build({"+ann", "+bob", "+ann"});
  // The two anns have the same name, so the address is kept to show that the one at the end was
  // left in place.
  namenode* const last = end;
  deletenode(searchname(head, "ann"));
  EXPECT_EQ(names(), "bob ann ");
  EXPECT_EQ(end, last);
  ASSERT_NE(searchname(head, "ann"), nullptr);
  EXPECT_EQ(searchname(head, "ann")->id, 3);
}

TEST_F(NameListTest, DeletelistReleasesEveryNodeAndANewListStartsClean) {
  // Adds and insertions are mixed, and the last step puts a second a in front of the first, so the
  // list released is a a b c.
  build({"+a", "<b", "+c", "<a"});
  deletelist(head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(end, nullptr);
  build({"+d"});
  EXPECT_EQ(head, end);
  EXPECT_EQ(names(), "d ");
}

// --- The name menu as a user meets it ---------------------------------------

// A whole dialogue: what is typed, and the output.
dialogue::Case menuCase(const char* name, std::string input, std::string out) {
  // Only the program and its input are set here; members not named keep their defaults. The
  // strings are taken by value and moved on, as the tables build them on the spot.
  return {name, {.program = "namebook", .input = std::move(input)}, std::move(out)};
}

// Adds nothing to the table fixture but a name of its own, under which the cases below are
// registered.
class NameMenu : public dialogue::Table {};

TEST_P(NameMenu, Dialogue) { dialogue::expectDialogue(GetParam()); }

// In the inputs 1 adds, 2 deletes, 3 lists, 4 searches, 5 inserts and 0 leaves. What is typed is
// not part of the output, so prompts follow each other directly. Listing an empty list and
// deleting a name that is found print nothing, which is why two menus can stand side by side.
// DeleteTheOnlyThenAdd has both: the prompt for the name, the menu after the deletion, and the
// menu after the empty listing.
INSTANTIATE_TEST_SUITE_P(
    Namebook, NameMenu,
    testing::Values(
        menuCase("ZeroAtTheFirstMenu", "0\n", texts::namebook::menu),
        menuCase("OtherValuesAreIgnoredSilently", "7\n-1\n6\n0\n",
                 texts::namebook::menu + texts::namebook::menu + texts::namebook::menu +
                     texts::namebook::menu),
        menuCase("ListOfTheEmptyList", "3\n0\n", texts::namebook::menu + texts::namebook::menu),
        menuCase("SearchForAnAbsentName", "4\nomega\n0\n",
                 texts::namebook::menu + texts::namebook::namePrompt + notFound("omega") +
                     texts::namebook::menu),
        menuCase("DeleteOnTheEmptyList", "2\nomega\n0\n",
                 texts::namebook::menu + texts::namebook::namePrompt + notFound("omega") +
                     texts::namebook::menu),
        menuCase("WorkedExample", "1\ndelta\n4\n5\nalpha\n2\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + shown("alpha", 2) +
                     shown("delta", 4) + texts::namebook::menu),
        menuCase("AddKeepsEntryOrderInsertKeepsByteOrder",
                 "5 delta 4\n5 alpha 2\n5 beta 3\n1 chi 5\n5 Zeta 1\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + texts::namebook::entry +
                     texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + shown("Zeta", 1) +
                     shown("alpha", 2) + shown("beta", 3) + shown("delta", 4) + shown("chi", 5) +
                     texts::namebook::menu),
        menuCase("FirstAddOnTheEmptyListIsFirstAndLast", "1 ann 1\n1 bob 2\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + shown("ann", 1) +
                     shown("bob", 2) + texts::namebook::menu),
        menuCase("SearchShowsTheEntry", "1 ann 1\n1 bob -2\n4\nbob\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + texts::namebook::namePrompt +
                     shown("bob", -2) + texts::namebook::menu),
        menuCase("SearchIsCaseSensitive", "1 alpha 1\n4 Alpha\n2 ALPHA\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::namePrompt + notFound("Alpha") + texts::namebook::menu +
                     texts::namebook::namePrompt + notFound("ALPHA") + texts::namebook::menu +
                     shown("alpha", 1) + texts::namebook::menu),
        menuCase("DuplicateNamesNearerTheHeadFirst",
                 "1 ann 1\n1 ann 2\n4 ann\n2 ann\n4 ann\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + texts::namebook::namePrompt +
                     shown("ann", 1) + texts::namebook::menu + texts::namebook::namePrompt +
                     texts::namebook::menu + texts::namebook::namePrompt + shown("ann", 2) +
                     texts::namebook::menu + shown("ann", 2) + texts::namebook::menu),
        menuCase("DeleteOfAMissingNameKeepsTheList", "1 ann 1\n2 bob\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::namePrompt + notFound("bob") + texts::namebook::menu +
                     shown("ann", 1) + texts::namebook::menu),
        menuCase("DeleteTheOnlyThenAdd", "1 ann 1\n2 ann\n3\n1 bob 2\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::namePrompt + texts::namebook::menu + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + shown("bob", 2) +
                     texts::namebook::menu),
        menuCase("DeleteTheLastThenAdd", "1 ann 1\n1 bob 2\n2 bob\n1 cy 3\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + texts::namebook::namePrompt +
                     texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     shown("ann", 1) + shown("cy", 3) + texts::namebook::menu),
        menuCase("DeleteTheFirstThenAdd", "1 ann 1\n1 bob 2\n2 ann\n1 cy 3\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu + texts::namebook::namePrompt +
                     texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     shown("bob", 2) + shown("cy", 3) + texts::namebook::menu),
        menuCase("LeavingWithEntriesStillHasStatusZero", "5 b 2\n5 a 1\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     texts::namebook::entry + texts::namebook::menu),
        menuCase("LongNameIsCutToNineteen",
                 "1 abcdefghijklmnopqrstuvwxyz 1\n3\n4 abcdefghijklmnopqrs\n4 "
                 "abcdefghijklmnopqr\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     shown("abcdefghijklmnopqrs", 1) + texts::namebook::menu +
                     texts::namebook::namePrompt + shown("abcdefghijklmnopqrs", 1) +
                     texts::namebook::menu + texts::namebook::namePrompt +
                     notFound("abcdefghijklmnopqr") + texts::namebook::menu),
        // A name longer than nineteen characters is in no entry: searching
        // for it or deleting it never reaches the entry of its first
        // nineteen, which stays.
        menuCase(
            "OverLongNameIsNeverFound",
            "1 abcdefghijklmnopqrs 1\n4 abcdefghijklmnopqrsXYZ\n2 abcdefghijklmnopqrst\n3\n0\n",
            texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                texts::namebook::namePrompt + notFound("abcdefghijklmnopqrs...") +
                texts::namebook::menu + texts::namebook::namePrompt +
                notFound("abcdefghijklmnopqrs...") + texts::namebook::menu +
                shown("abcdefghijklmnopqrs", 1) + texts::namebook::menu),
        menuCase("NotANumberAtTheMenuAsksAgain", "x\n3\n0\n",
                 texts::namebook::menu + texts::numberExpected + texts::namebook::menu),
        menuCase("NotANumberAtTheIdAsksAgain", "1 ann\nx\n5\n3\n0\n",
                 texts::namebook::menu + texts::namebook::entry + texts::numberExpected +
                     texts::namebook::idPrompt + texts::namebook::menu + shown("ann", 5) +
                     texts::namebook::menu),
        menuCase("EndOfInputAfterEntriesLeaves", "1 ann 1\n3",
                 texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                     shown("ann", 1) + texts::namebook::menu),
        menuCase("EndOfInputAtTheIdLeaves", "5 ann",
                 texts::namebook::menu + texts::namebook::entry),
        menuCase("EndOfInputAtASearchLeaves", "4",
                 texts::namebook::menu + texts::namebook::namePrompt)),
    support::CaseName());

TEST(NamebookTerminal, MenuIsShownBeforeTheProgramWaitsForAChoice) {
  // The input stays open, so the program waits at each prompt instead of meeting the end of input.
  // Text held back in a buffer until exit would not arrive while the test waits for it.
  dialogue::Session session({.program = "namebook", .closeInput = false});
  EXPECT_TRUE(session.waitForOutput(texts::namebook::menu));
  session.send("1\n");
  // Each wait names the whole output since the start and not just the new part, so the menu is
  // repeated in front.
  EXPECT_TRUE(session.waitForOutput(texts::namebook::menu + texts::namebook::namePrompt));
  session.send("ann\n");
  EXPECT_TRUE(session.waitForOutput(texts::namebook::menu + texts::namebook::entry));
  // The id completes the entry, and 0 at the next menu ends the program, so that finish has an
  // exit to report.
  session.send("1\n0\n");
  EXPECT_EQ(session.finish().status, 0);
}

// Out of memory in a real process: the preloaded allocator lets every
// allocation but the last one of the run succeed, and the last one is the
// node for the second name.
struct MemoryCase {
  const char* name;
  // The menu choice that stores a name, 1 for add and 5 for insertnode; both ways have to cope
  // with a refused node.
  int choice;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class NamebookOutOfMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(NamebookOutOfMemory, DropsTheEntryWithANoticeAndKeepsTheList) {
  SKIP_UNLESS_ALLOCATOR_PRELOADS();
  const std::string choice = std::to_string(GetParam().choice);
  // Both names go in by the same choice. The listing and the search for bob come after the
  // refusal, to show that the list still works and that bob is not in it.
  const std::string input = choice + " ann 1\n" + choice + " bob 2\n3\n4 bob\n0\n";
  dialogue::Run run{.program = "namebook", .input = input};
  long total = 0;
  const dialogue::Outcome outcome = dialogue::runRefusingLast(run, 1, total);
  // total is filled in by the run. One name must be stored before the other is refused, so a
  // single allocation would not exercise this case.
  ASSERT_GT(total, 1);
  // The notice comes after both prompts of the second entry, and then the menu returns. The
  // listing shows ann alone, and the search reports bob as not found.
  EXPECT_EQ(outcome.out, texts::namebook::menu + texts::namebook::entry + texts::namebook::menu +
                             texts::namebook::entry + texts::namebook::noMemory +
                             texts::namebook::menu + shown("ann", 1) + texts::namebook::menu +
                             texts::namebook::namePrompt + notFound("bob") + texts::namebook::menu)
      << dialogue::describe(run, outcome);
  EXPECT_EQ(outcome.status, 0);
  // With nothing on the error stream, the notice about memory must have gone to standard output.
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Namebook, NamebookOutOfMemory,
                         testing::Values(MemoryCase{"Add", 1}, MemoryCase{"Insert", 5}),
                         support::CaseName());

// --- The moves of each operation (--show=moves, --record=moves) ------------

// A session through every operation, each step with the moves its
// operations make: the cursors of each walk at every node they reach, each
// link written, each node made and released.
TEST(NameMoves, EachOperationShowsItsCursorsLinksAndNodes) {
  // The expectations below quote signatures and statements of this source file, so rewording one
  // there means changing its text here too.
  const support::MovesIn at("namebook/name_list.cpp");
  const auto made = [&at](const std::string& name) {
    return at("namenode* initnode(",
              "auto* ptr = static_cast<namenode*>(std::calloc(1, sizeof(namenode)));",
              "ptr -> " + name + " (new)");
  };
  // For a list that already has a node. The old last node is linked to the new one before end
  // moves, since afterwards end no longer leads to it. The first add of a session writes head
  // instead and is spelled out in step 1.
  const auto appended = [&at, &made](const std::string& name) {
    return std::vector<support::Move>{
        made(name), at("void add(", "end->next = newnode;", "end->next -> " + name + " (new)"),
        at("void add(", "end = newnode;", "end -> " + name + " (new)"),
        at("void add(", "newnode->next = nullptr;", "newnode->next -> null")};
  };
  // searchname's cursor starts where the caller points it.
  const char* search = "namenode* searchname(";
  const char* searchStart = "namenode* searchname(namenode* ptr, const char* name) {";
  const char* searchStep = "ptr = ptr->next;";
  const char* insert = "void insertnode(";
  const char* remove = "void deletenode(";
  // A node has no link back, so deletenode finds the predecessor by walking from head. Deleting
  // the head needs no such walk, as step 11 shows.
  const char* prevStart = "namenode* prev = head;";
  const char* prevStep = "prev = prev->next;";
  const char* release = "void deletelist(";

  // The list goes through Al; Al Cy; Al Bob Cy; then, after two searches and a listing, Al Bob;
  // Al; Al Dee; Ab Al Dee; Al Dee; Al Dee Eve. Leaving with 0 releases what is left as step 13. A
  // deletion's step begins with the moves of the search that found the node, because both calls
  // serve the same menu choice.
  support::expectMoves(
      {.program = "namebook",
       .input = "1\nAl\n1\n5\nCy\n3\n5\nBob\n2\n4\nCy\n4\nDee\n3\n2\nCy\n2\nBob\n"
                "1\nDee\n4\n5\nAb\n5\n2\nAb\n1\nEve\n6\n0\n"},
      {
          {1,
           "add()",
           {made("Al"), at("void add(", "head = newnode;", "head -> Al (new)"),
            at("void add(", "end = newnode;", "end -> Al (new)"),
            at("void add(", "newnode->next = nullptr;", "newnode->next -> null")}},
          // Cy goes after Al, the last node: end moves to it.
          {2,
           "insertnode()",
           {made("Cy"), at(insert, "namenode* stop = head;", "prev -> null  stop -> Al"),
            at(insert, "stop = stop->next;", "prev -> Al  stop -> null"),
            at(insert, "newnode->next = stop;", "newnode->next -> null"),
            at(insert, "prev->next = newnode;", "prev->next -> Cy (new)"),
            at(insert, "end = newnode;", "end -> Cy (new)")}},
          // Bob between Al and Cy.
          {3,
           "insertnode()",
           {made("Bob"), at(insert, "namenode* stop = head;", "prev -> null  stop -> Al"),
            at(insert, "stop = stop->next;", "prev -> Al  stop -> Cy"),
            at(insert, "newnode->next = stop;", "newnode->next -> Cy"),
            at(insert, "prev->next = newnode;", "prev->next -> Bob (new)")}},
          // A search that finds the third node visits the first three; one
          // that finds nothing visits them all and ends on null.
          {4, "searchname()", at.walk(search, searchStart, searchStep, "ptr", {"Al", "Bob", "Cy"})},
          {5, "searchname()",
           at.walk(search, searchStart, searchStep, "ptr", {"Al", "Bob", "Cy", "null"})},
          {6, "printlist()",
           at.walk("void printlist(", "void printlist(const namenode* ptr) {", "ptr = ptr->next;",
                   "ptr", {"Al", "Bob", "Cy", "null"})},
          // Cy, the last node: the walk for its predecessor, which becomes
          // end.
          {7, "deletenode()",
           support::joined({at.walk(search, searchStart, searchStep, "ptr", {"Al", "Bob", "Cy"}),
                            at.walk(remove, prevStart, prevStep, "prev", {"Al", "Bob"}),
                            {at(remove, "prev->next = ptr->next;", "prev->next -> null"),
                             at(remove, "end = prev;", "end -> Bob"),
                             at(remove, "std::free(ptr);", "ptr -> Cy (released)")}})},
          {8, "deletenode()",
           support::joined({at.walk(search, searchStart, searchStep, "ptr", {"Al", "Bob"}),
                            at.walk(remove, prevStart, prevStep, "prev", {"Al"}),
                            {at(remove, "prev->next = ptr->next;", "prev->next -> null"),
                             at(remove, "end = prev;", "end -> Al"),
                             at(remove, "std::free(ptr);", "ptr -> Bob (released)")}})},
          {9, "add()", appended("Dee")},
          // Ab goes in front of Al, the head: the walk stops at once.
          {10,
           "insertnode()",
           {made("Ab"), at(insert, "namenode* stop = head;", "prev -> null  stop -> Al"),
            at(insert, "newnode->next = stop;", "newnode->next -> Al"),
            at(insert, "head = newnode;", "head -> Ab (new)")}},
          {11,
           "deletenode()",
           {at(search, searchStart, "ptr -> Ab"), at(remove, "head = ptr->next;", "head -> Al"),
            at(remove, "std::free(ptr);", "ptr -> Ab (released)")}},
          {12, "add()", appended("Eve")},
          // Each node's next is read before the node is released.
          {13,
           "deletelist()",
           {at(release, "head = nullptr;", "head -> null"),
            at(release, "end = nullptr;", "end -> null"),
            at(release, "std::free(ptr);", "ptr -> Al (released)"),
            at(release, "ptr = following;", "ptr -> Dee"),
            at(release, "std::free(ptr);", "ptr -> Dee (released)"),
            at(release, "ptr = following;", "ptr -> Eve"),
            at(release, "std::free(ptr);", "ptr -> Eve (released)"),
            at(release, "ptr = following;", "ptr -> null")}},
      });
}

// The page numbers the nodes once for the whole session, in base 36: the
// 24th node is "n", and so on, which the data tells apart from the letters
// that say a node is new or released. Releasing the 505 nodes at the end
// takes 1,012 moves, of which the views count 1,006 in one line.
TEST(NameMoves, EveryNodeOfALongSessionIsNamed) {
  // Well above 36, so the later nodes need two base-36 digits.
  constexpr int kNodes = 505;
  const support::MovesIn code("namebook/name_list.cpp");
  const auto at = [&code](const char* statement, std::string where) {
    return code("void add(", statement, std::move(where));
  };
  std::string input;
  std::vector<support::StepMoves> steps;
  for (int i = 1; i <= kNodes; ++i) {
    const std::string name = "N" + std::to_string(i);
    // One entry takes three lines: the choice, the name and the id. The loop counter serves as the
    // id and as the number of the step.
    input += "1\n" + name + "\n" + std::to_string(i) + "\n";
    // The braces do not allow a narrowing conversion from int, hence the cast. The moves start out
    // empty and are appended in the order add makes them.
    support::StepMoves step{static_cast<std::size_t>(i), "add()", {}};
    step.moves.push_back(
        code("namenode* initnode(",
             "auto* ptr = static_cast<namenode*>(std::calloc(1, sizeof(namenode)));",
             "ptr -> " + name + " (new)"));
    // The first node has no predecessor, so head is written where later steps write end->next.
    // Either way a step has four moves.
    if (i == 1) {
      step.moves.push_back(at("head = newnode;", "head -> " + name + " (new)"));
    } else {
      step.moves.push_back(at("end->next = newnode;", "end->next -> " + name + " (new)"));
    }
    step.moves.push_back(at("end = newnode;", "end -> " + name + " (new)"));
    step.moves.push_back(at("newnode->next = nullptr;", "newnode->next -> null"));
    steps.push_back(step);
  }
  // Quitting releases the list, each node by its number, the 24th's "n"
  // followed by the letter that says it is released.
  const auto released = [&code](const char* statement, std::string where) {
    return code("void deletelist(", statement, std::move(where));
  };
  // The step after the last add, number 506, made by the 0 at the end of the input.
  support::StepMoves release{kNodes + 1, "deletelist()", {}};
  release.moves.push_back(released("head = nullptr;", "head -> null"));
  release.moves.push_back(released("end = nullptr;", "end -> null"));
  // Two moves for each node after the two that clear head and end: 2 + 2 * 505 = 1012.
  for (int i = 1; i <= kNodes; ++i) {
    const auto name = [](int n) { return "N" + std::to_string(n); };
    release.moves.push_back(released("std::free(ptr);", "ptr -> " + name(i) + " (released)"));
    // The cursor moves on after every release. After N505 there is no node left, so it ends on
    // null.
    release.moves.push_back(
        released("ptr = following;", i < kNodes ? "ptr -> " + name(i + 1) : "ptr -> null"));
  }
  steps.push_back(release);
  support::expectMoves({.program = "namebook", .input = input + "0\n"}, steps);
}

}  // namespace
