// What the data sources hear: the events of each operation, the state they
// carry, silence while controls are disabled, and one catch-up on enabling.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DbeTestSupport.h"
#include "dbe/TDataSource.h"

using namespace DbeTest;

namespace {

// Fixture with a one-field table opened by OpenFresh(1), given the rows "a" and "b" and attached
// to Source. Every DataEvent and DataChange the source emits is recorded in Events and States, in
// order.
class Notifications : public TTableFixture {
 protected:
  void SetUp() override {
    OpenFresh(1);
    AppendRows(Table, {{"a"}, {"b"}});
    // The source is attached before the signals are connected, so the events of attaching are
    // never recorded.
    Source.SetDataSet(&Table);
    Events.clear();
    States.clear();
    // The lambdas capture this. Source is a member, so it is destroyed with the fixture, and Qt
    // removes these connections when their sender goes.
    QObject::connect(&Source, &TDataSource::DataEvent,
                     [this](TDataEvent e) { Events.push_back(e); });
    QObject::connect(&Source, &TDataSource::DataChange,
                     [this](TDataSetState s) { States.push_back(s); });
  }
  // Returns the events recorded since the last call and also drops the recorded states. Swapping
  // leaves Events empty, so each check compares only what happened after the previous Take.
  std::vector<TDataEvent> Take() {
    std::vector<TDataEvent> events;
    events.swap(Events);
    States.clear();
    return events;
  }

  TDataSource Source;
  std::vector<TDataEvent> Events;
  std::vector<TDataSetState> States;
};

using E = TDataEvent;

// One notification case: Prepare brings the table into the starting state and its events are
// discarded; then only the events of Operation are compared with Expected.
struct TNotifyCase {
  const char* Name;
  std::function<void(TTable&)> Prepare;
  std::function<void(TTable&)> Operation;
  std::vector<TDataEvent> Expected;
};

TEST_F(Notifications, EachOperationTellsWhatChanged) {
  const auto none = [](TTable&) {};
  // Starting states: "editing" is the first record in edit mode, unmodified; "changed" is the same
  // record with Feld1 already set, so leaving it has to post.
  const auto editing = [](TTable& t) {
    t.First();
    t.Edit();
  };
  const auto changed = [](TTable& t) {
    t.First();
    t.Edit();
    t.Fields(1).SetAsString("x");
  };
  // Leaving a modified record by moving ("next posting") is heard exactly like Post. Delete and a
  // new index order only report DataSetChanged. Repeating Edit or First where it changes nothing
  // must stay silent.
  const std::vector<TNotifyCase> cases = {
      {"edit", none, [](TTable& t) { t.Edit(); }, {E::StateChanged}},
      {"set field", editing, [](TTable& t) { t.Fields(1).SetAsString("x"); }, {E::RecordChanged}},
      {"post", changed, [](TTable& t) { t.Post(); }, {E::DataSetChanged, E::StateChanged}},
      {"cancel", changed, [](TTable& t) { t.Cancel(); }, {E::DataSetChanged, E::StateChanged}},
      {"append", none, [](TTable& t) { t.Append(); }, {E::DataSetChanged, E::StateChanged}},
      {"next", [](TTable& t) { t.First(); }, [](TTable& t) { t.Next(); }, {E::Scrolled}},
      {"next posting", changed, [](TTable& t) { t.Next(); }, {E::DataSetChanged, E::StateChanged}},
      {"delete", none, [](TTable& t) { t.Delete(); }, {E::DataSetChanged}},
      {"sort", none, [](TTable& t) { t.SetIndexName("Feld1"); }, {E::DataSetChanged}},
      {"close", none, [](TTable& t) { t.Close(); }, {E::ActiveChanged}},
      {"open", [](TTable& t) { t.Close(); }, [](TTable& t) { t.Open(); }, {E::ActiveChanged}},
      {"edit while editing", editing, [](TTable& t) { t.Edit(); }, {}},
      {"first on first", [](TTable& t) { t.First(); }, [](TTable& t) { t.First(); }, {}},
  };
  for (const TNotifyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one table, so each starts over: reopened if the "close" case left it closed,
    // any pending record cancelled, natural order restored. The events of this reset are dropped
    // by the Take after Prepare.
    if (!Table.Active()) Table.Open();
    Table.Cancel();
    Table.SetIndexName("");
    c.Prepare(Table);
    Take();
    c.Operation(Table);
    EXPECT_EQ(Take(), c.Expected);
  }
}

// DataChange is emitted once per DataEvent and always carries the state after the whole operation.
// Post sends two events, and both already report dsBrowse rather than dsEdit; Append likewise
// reports dsInsert twice.
TEST_F(Notifications, DataChangeCarriesTheStateAfterTheOperation) {
  Table.Edit();
  Table.Fields(1).SetAsString("x");
  Table.Post();
  Table.Append();
  Table.Close();
  EXPECT_EQ(States, (std::vector<TDataSetState>{TDataSetState::dsEdit, TDataSetState::dsEdit,
                                                TDataSetState::dsBrowse, TDataSetState::dsBrowse,
                                                TDataSetState::dsInsert, TDataSetState::dsInsert,
                                                TDataSetState::dsInactive}));
}

// DisableControls nests. After two disables the first EnableControls still emits nothing, and only
// the second sends a single DataSetChanged for everything done meanwhile. The append, post and
// move are not replayed one by one.
TEST_F(Notifications, DisabledControlsHearNothingAndOneRefreshAfter) {
  Table.DisableControls();
  Table.DisableControls();
  EXPECT_TRUE(Table.ControlsDisabled());
  Table.Append();
  Table.Fields(1).SetAsString("c");
  Table.Post();
  Table.First();
  Table.EnableControls();
  EXPECT_TRUE(Take().empty());
  Table.EnableControls();
  EXPECT_FALSE(Table.ControlsDisabled());
  EXPECT_EQ(Take(), (std::vector<TDataEvent>{E::DataSetChanged}));
  Table.EnableControls();  // unbalanced: nothing
  EXPECT_TRUE(Take().empty());
}

// When the table was closed and reopened while controls were disabled, the single catch-up on
// enabling is ActiveChanged rather than DataSetChanged.
TEST_F(Notifications, ReopeningWhileDisabledRebuildsOnEnable) {
  Table.DisableControls();
  Table.Close();
  Table.Open();
  Table.EnableControls();
  EXPECT_EQ(Take(), (std::vector<TDataEvent>{E::ActiveChanged}));
}

// Detaching a source tells it ActiveChanged and makes it report dsInactive. While detached it
// hears nothing from the table. Reattaching sends ActiveChanged carrying the table's current
// state.
TEST_F(Notifications, DataSourceFollowsItsTable) {
  EXPECT_EQ(Source.State(), TDataSetState::dsBrowse);
  Source.SetDataSet(nullptr);
  EXPECT_EQ(Take(), (std::vector<TDataEvent>{E::ActiveChanged}));
  Table.Edit();
  EXPECT_TRUE(Take().empty());  // detached
  EXPECT_EQ(Source.State(), TDataSetState::dsInactive);
  Source.SetDataSet(&Table);
  // States was cleared by the Take after detaching, so this single dsEdit is the DataChange of
  // reattaching. It shows the source picks up the edit begun while it was away.
  EXPECT_EQ(States, (std::vector<TDataSetState>{TDataSetState::dsEdit}));
  EXPECT_EQ(Take(), (std::vector<TDataEvent>{E::ActiveChanged}));
  {
    // A second source on the same table hears Cancel from edit mode as two DataChange signals,
    // matching the two events of the "cancel" case.
    TDataSource second;
    second.SetDataSet(&Table);
    QSignalSpy spy(&second, &TDataSource::DataChange);
    Table.Cancel();
    EXPECT_EQ(spy.count(), 2);
  }
  // Drops the Cancel events Source heard while the second source existed.
  Take();
  Table.Edit();  // the destroyed source is gone from the table
  EXPECT_EQ(Take(), (std::vector<TDataEvent>{E::StateChanged}));
}

// When the table dies first, the source's DataSet() becomes null and its state dsInactive, instead
// of the source keeping a pointer to the destroyed table.
TEST_F(Notifications, TableDestroyedBeforeItsSource) {
  auto table = std::make_unique<TTable>();
  TDataSource source;
  source.SetDataSet(table.get());
  table.reset();
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_EQ(source.State(), TDataSetState::dsInactive);
}

}  // namespace
