/*
 * Checks that component types described at run time can be looked up, read, written, called,
 * created and cloned by name. Test components register members through a builder, and the
 * resulting descriptors are then used on live components of an engine that shares the registry.
 * Field writes refuse a value of the wrong kind, while operation calls convert their argument, so
 * the two have separate tables of cases. Further tests cover inheritance with a shifted base part,
 * repeated names and the name index as it grows.
 */
#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {

enum class Mode { Idle, Drive, Fly };

// Two unrelated component types with no members, so that a reference to one can be shown to reject
// the other by type alone.
struct Target : Component {};
struct OtherTarget : Component {};

// Holds one member per field kind under test, plus two arrays and a static. The defaults are not
// what the tests check; the rows assign values themselves.
struct Fields : Component {
  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string label;
  Vec3 offset{0.0f};
  Mode mode = Mode::Idle;
  Ref<SceneObject> object;
  Ref<Target> target;
  std::vector<int> counts;
  // A separate case from other arrays: std::vector<bool> packs its elements and can't hand out a
  // bool reference to one.
  std::vector<bool> flags;
  static int created;
  static void describe(TypeInfo<Fields>& t) {
    // The enum names are listed in the order of the enumerators, so position matches value: 2 is
    // "Fly". The static field is registered apart from the others because it needs no instance.
    t.field("flag", &Fields::flag)
        .field("count", &Fields::count)
        .field("speed", &Fields::speed)
        .field("label", &Fields::label)
        .field("offset", &Fields::offset)
        .field("mode", &Fields::mode, {"Idle", "Drive", "Fly"})
        .field("object", &Fields::object)
        .field("target", &Fields::target)
        .field("counts", &Fields::counts)
        .field("flags", &Fields::flags)
        .staticField("created", &Fields::created)
        .primary("label");
  }
};
// One variable shared by all instances, so a value written through the descriptor outlasts the
// component and the test that wrote it.
int Fields::created = 0;

class Reflection : public ::testing::Test {
 protected:
  Reflection() {
    // Runs in the constructor body, after the engine has been built on the still empty registry.
    // The engine refers to the registry, so types added later are seen too.
    types.add<Fields>("Fields");
    engine.log().setSink({});
  }
  const TypeDesc& desc() const { return *types.find("Fields"); }
  const FieldDesc& field(std::string_view name) const {
    const FieldDesc* f = desc().findField(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
  }

  // Declared before the engine, which is built from it and must be destroyed first.
  TypeRegistry types;
  Engine engine{types};
};

TEST_F(Reflection, FieldKindsComeFromTheMemberTypes) {
  struct Row {
    const char* name;
    FieldKind kind;
    bool isArray;
  };
  for (const Row& row :
       {Row{"flag", FieldKind::Bool, false}, Row{"count", FieldKind::Int, false},
        Row{"speed", FieldKind::Float, false}, Row{"label", FieldKind::String, false},
        Row{"offset", FieldKind::Vec3, false}, Row{"mode", FieldKind::Enum, false},
        Row{"object", FieldKind::Object, false}, Row{"target", FieldKind::Component, false},
        Row{"counts", FieldKind::Int, true}, Row{"flags", FieldKind::Bool, true}}) {
    SCOPED_TRACE(row.name);
    // The kind comes from the member pointer's type. For an array it is the kind of the element,
    // so a vector of int is Int with isArray set.
    EXPECT_EQ(field(row.name).kind, row.kind);
    EXPECT_EQ(field(row.name).isArray, row.isArray);
  }
  EXPECT_EQ(field("mode").enumNames, (std::vector<std::string>{"Idle", "Drive", "Fly"}));
  EXPECT_EQ(desc().primaryField, "label");
  EXPECT_EQ(desc().findField("nope"), nullptr);
  // Lookup by C++ type and by registered name must lead to the same descriptor object, not to two
  // equal ones.
  EXPECT_EQ(types.find<Fields>(), &desc());
  EXPECT_EQ(types.find("Nope"), nullptr);
}

TEST_F(Reflection, SetAcceptsTheRightKindAndLeavesTheFieldAloneOtherwise) {
  SceneObject& o = engine.createObject("O");
  Fields& f = o.addComponent<Fields>();
  Target& t = engine.createObject("T").addComponent<Target>();
  OtherTarget& wrong = engine.createObject("W").addComponent<OtherTarget>();
  // The accessors take an untyped pointer, and instanceOf supplies the one that fits this
  // descriptor. A plain cast of the component's address may point elsewhere when the type has
  // several bases.
  void* inst = instanceOf(desc(), f);

  struct Row {
    const char* field;
    Value value;
    bool accepted;
    std::string after;  // describe() of the field's value afterwards
  };
  // Rows run in order on one component, and a refused row must show the value left by the row
  // before it. So 4.5 is refused for the int and it stays 4, while the int 2 is taken by the
  // float. The wrong component is refused with the target still set, and a list with one bad
  // element changes nothing.
  const Row rows[] = {
      {"flag", true, true, "true"},
      {"flag", 1, false, "true"},
      {"count", 4, true, "4"},
      {"count", 4.5f, false, "4"},
      {"speed", 2, true, "2"},  // ints widen
      {"speed", 0.5f, true, "0.5"},
      {"speed", "fast", false, "0.5"},
      {"label", "hello", true, "\"hello\""},
      {"label", 3, false, "\"hello\""},
      {"offset", Vec3(1, 2, 3), true, "(1, 2, 3)"},
      {"offset", 1.0f, false, "(1, 2, 3)"},
      {"mode", 2, true, "2"},
      {"mode", "Fly", false, "2"},
      {"object", static_cast<Object*>(&o), true, "object"},
      {"object", Value(), true, "absent"},
      {"target", static_cast<Object*>(&t), true, "object"},
      {"target", static_cast<Object*>(&wrong), false, "object"},  // not a Target
      {"target", static_cast<Object*>(nullptr), true, "absent"},
      {"counts", ValueList{1, 2, 3}, true, "[1, 2, 3]"},
      {"counts", ValueList{1, "two"}, false, "[1, 2, 3]"},  // all or nothing
      {"counts", 1, false, "[1, 2, 3]"},
      {"flags", ValueList{true, false}, true, "[true, false]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.field) + " = " + row.value.describe());
    const FieldDesc& fd = field(row.field);
    EXPECT_EQ(fd.set(inst, row.value), row.accepted);
    EXPECT_EQ(fd.get(inst).describe(), row.after);
  }
  // Read through the C++ members as well, so a set and a get that were wrong in the same way would
  // not pass.
  EXPECT_EQ(f.mode, Mode::Fly);
  EXPECT_EQ(f.target.get(), nullptr);
  EXPECT_EQ(f.flags, (std::vector<bool>{true, false}));

  const FieldDesc* created = desc().findStaticField("created");
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->isStatic);
  // A static field ignores the instance, so null is accepted for it.
  EXPECT_TRUE(created->set(nullptr, 9));
  EXPECT_EQ(Fields::created, 9);
  EXPECT_EQ(created->get(nullptr).describe(), "9");
}

TEST_F(Reflection, AComponentFieldAcceptsOnlyItsType) {
  Target& t = engine.createObject("T").addComponent<Target>();
  OtherTarget& w = engine.createObject("W").addComponent<OtherTarget>();
  const FieldDesc& fd = field("target");
  // Only a field that refers to a component carries this check; for the int field further down it
  // is empty.
  ASSERT_TRUE(fd.accepts);
  EXPECT_TRUE(fd.accepts(t));
  EXPECT_FALSE(fd.accepts(w));
  EXPECT_FALSE(field("count").accepts);
}

// Each operation records its name and the argument it received, which makes the converted value
// visible to the test.
struct Ops : Component {
  std::vector<std::string> calls;
  void none() { calls.push_back("none"); }
  int withResult() {
    calls.push_back("result");
    return 1;
  }
  void takesInt(int v) { calls.push_back("int " + std::to_string(v)); }
  // Formatted by Value, so 0.25 is recorded as "0.25"; std::to_string would give "0.250000".
  void takesFloat(float v) { calls.push_back("float " + Value(v).describe()); }
  void takesBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
  void takesString(const std::string& v) { calls.push_back("string " + v); }
  // Null has to be handled here, because an argument that is no scene object arrives as a null
  // pointer.
  void takesObject(SceneObject* v) { calls.push_back("object " + (v ? v->name : "null")); }
  static void describe(TypeInfo<Ops>& t) {
    t.op("None", &Ops::none)
        .op("WithResult", &Ops::withResult)
        .op("Int", &Ops::takesInt)
        .op("Float", &Ops::takesFloat)
        .op("Bool", &Ops::takesBool)
        .op("String", &Ops::takesString)
        .op("Object", &Ops::takesObject);
  }
};

TEST_F(Reflection, OperationsConvertTheirArgument) {
  const TypeDesc& d = types.add<Ops>("Ops");
  SceneObject& o = engine.createObject("Caller");
  Ops& ops = o.addComponent<Ops>();
  struct Row {
    const char* op;
    ArgKind kind;
    Value arg;
    const char* call;
  };
  // Conversion replaces refusal: 2.7 is cut to 2, text given for an int becomes 0, and a missing
  // string becomes an empty one. A bool is not made from a number, so 1 arrives as false. An
  // operation without a parameter ignores the 5 it is given.
  const Row rows[] = {
      {"None", ArgKind::None, Value(), "none"},
      {"WithResult", ArgKind::None, 5, "result"},
      {"Int", ArgKind::Int, 3, "int 3"},
      {"Int", ArgKind::Int, 2.7f, "int 2"},
      {"Int", ArgKind::Int, "x", "int 0"},
      {"Float", ArgKind::Float, 2, "float 2"},
      {"Float", ArgKind::Float, 0.25f, "float 0.25"},
      {"Bool", ArgKind::Bool, true, "bool true"},
      {"Bool", ArgKind::Bool, 1, "bool false"},
      {"String", ArgKind::String, "go", "string go"},
      {"String", ArgKind::String, Value(), "string "},
      {"Object", ArgKind::Object, static_cast<Object*>(&o), "object Caller"},
      {"Object", ArgKind::Object, static_cast<Object*>(&ops), "object null"},  // not an object
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.op) + "(" + row.arg.describe() + ")");
    const OpDesc* op = d.findOp(row.op);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->arg, row.kind);
    // Cleared per row, so the comparison below also catches an operation that ran twice.
    ops.calls.clear();
    EXPECT_TRUE(engine.callOperation(ops, row.op, row.arg));
    EXPECT_EQ(ops.calls, std::vector<std::string>{row.call});
  }
}

// One name, two operations: with an argument and without. A call takes the one that fits,
// whichever was registered first; a call that fits neither gets the other, which reports it.
struct Launcher : Component {
  // Has no describe() of its own, so the test can register the operations by hand in either order.
  std::vector<std::string> calls;
  void launchAt(int i) { calls.push_back("at " + std::to_string(i)); }
  void launch() { calls.push_back("selected"); }
  void only(int i) { calls.push_back("only " + std::to_string(i)); }
};

TEST_F(Reflection, AnOperationNameResolvesByWhetherAnArgumentIsGiven) {
  for (bool argumentFirst : {true, false}) {
    SCOPED_TRACE(argumentFirst);
    // A new registry per pass, since registering the same type name twice in one is an error.
    TypeRegistry r;
    TypeInfo<Launcher> t = r.define<Launcher>("Launcher");
    if (argumentFirst)
      t.op("Launch", &Launcher::launchAt).op("Launch", &Launcher::launch);
    else
      t.op("Launch", &Launcher::launch).op("Launch", &Launcher::launchAt);
    t.op("Only", &Launcher::only);
    const TypeDesc& d = *r.find("Launcher");
    EXPECT_EQ(d.findOp("Launch", true)->arg, ArgKind::Int);
    EXPECT_EQ(d.findOp("Launch", false)->arg, ArgKind::None);
    // With a single operation of that name there is no better match, so it is returned although no
    // argument was given.
    EXPECT_EQ(d.findOp("Only", false)->arg, ArgKind::Int);
    EXPECT_EQ(d.findOp("Nope", true), nullptr);

    Engine e{r};
    e.log().setSink({});
    Launcher& l = e.createObject("Launcher").addComponent<Launcher>();
    EXPECT_TRUE(e.callOperation(l, "Launch", Value(2)));
    EXPECT_TRUE(e.callOperation(l, "Launch"));
    // The result counts the components that took the message; the object has one.
    EXPECT_EQ(e.sendMessage(l.sceneObject(), "Launch", Value(1)), 1);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"at 2", "selected", "at 1"}));
  }
}

// A registered base inherited by a type whose base part does not sit at the
// start of the object, so the accessors must adjust the pointer.
struct BaseCar : Component {
  // Starts at 1. The inheritance test sets it to 4 and then shifts twice, which gives 5 and 6.
  int gear = 1;
  void shift() { ++gear; }
  static void describe(TypeInfo<BaseCar>& t) {
    t.field("gear", &BaseCar::gear).op("Shift", &BaseCar::shift).primary("gear");
  }
};
struct Padding {
  // A virtual destructor and real data give this base a size of its own, so the base listed after
  // it can't share its address.
  virtual ~Padding() = default;
  double pad[4] = {};
};
// The order of the bases matters: with BaseCar first, its part could sit at the start and the
// pointer adjustment would go untested.
struct RaceCar : Padding, BaseCar {
  float boost = 0.0f;
};

TEST_F(Reflection, InheritedFieldsAndOperationsActOnTheBasePart) {
  types.add<BaseCar>("BaseCar");
  // The base has to be registered before this line, because inherit() takes its fields and
  // operations from the registry.
  types.define<RaceCar>("RaceCar").inherit<BaseCar>(types).field("boost", &RaceCar::boost);
  const TypeDesc& d = *types.find("RaceCar");
  // RaceCar names no primary field, so it takes over the one from its base.
  EXPECT_EQ(d.primaryField, "gear");
  RaceCar& car = engine.createObject("Car").addComponent<RaceCar>();
  ASSERT_EQ(car.typeDesc(), &d);
  EXPECT_EQ(car.typeName(), "RaceCar");
  void* inst = instanceOf(d, car);
  ASSERT_NE(d.findField("gear"), nullptr);
  // The accessor was registered for BaseCar but gets a RaceCar instance. Without the adjustment it
  // would write into the padding, and the check on car.gear would fail.
  EXPECT_TRUE(d.findField("gear")->set(inst, 4));
  EXPECT_EQ(car.gear, 4);
  EXPECT_TRUE(d.findField("boost")->set(inst, 1.5f));
  EXPECT_EQ(car.boost, 1.5f);
  EXPECT_TRUE(engine.callOperation(car, "Shift"));
  EXPECT_EQ(car.gear, 5);
  EXPECT_EQ(engine.sendMessage(car.sceneObject(), "Shift"), 1);
  EXPECT_EQ(car.gear, 6);
}

// The index over field names: every name finds its own field at every size the table passes
// through, names that differ only in their middle bytes (the part the hash skips) stay apart,
// a name given again finds its first field however often the table grows after, and a name
// not registered finds nothing.
TEST(FieldTable, FindsEachFieldByItsNameAsTheTableGrows) {
  std::vector<std::string> names = {
      "a",        "ab",    "abc",     "abcd", "abcde", "position", "positions", "localPosition",
      "rotation", "scale", "onClick", "x",    "y"};
  // These 150 names share their beginning and end and differ in the digits between, so they are
  // told apart only if the full name is compared after the hash.
  for (int i = 0; i < 150; ++i)
    names.push_back("longFieldPrefix_" + std::to_string(i) + "_sameSuffix!");
  // Runs of one letter, from 1 to 20 long, cover many name lengths; the number at the end keeps
  // names distinct. For 0 the result is "a0", for 27 it is eight times "b" followed by "27".
  for (int i = 0; i < 40; ++i)
    names.push_back(std::string(static_cast<std::size_t>(i % 20 + 1), char('a' + i % 26)) +
                    std::to_string(i));
  // Near misses of registered names: other case, a trailing space, one number past the last, and
  // the number left out.
  const std::vector<std::string> absent = {"",
                                           "abcdef",
                                           "Position",
                                           "position ",
                                           "longFieldPrefix_150_sameSuffix!",
                                           "longFieldPrefix__sameSuffix!",
                                           "z"};

  FieldTable table;
  EXPECT_EQ(table.find("a"), nullptr);
  // Positions and not pointers, because the fields can move in memory when the table grows.
  std::vector<std::size_t> first;  // where each name's first field sits in the table
  auto add = [&](const std::string& name, FieldKind kind) {
    FieldDesc f;
    f.name = name;
    f.kind = kind;
    table.push_back(std::move(f));
  };
  for (std::size_t n = 0; n < names.size(); ++n) {
    first.push_back(table.size());
    add(names[n], FieldKind::Float);
    // At n = 3 this adds "ab" a second time, at n = 10 "position". Half of n is never beyond n, so
    // the name is already there, and the lookup must go on giving its first field.
    if (n % 7 == 3) add(names[n / 2], FieldKind::Vec3);  // a name given again
    // Repeated in full after each addition, so a name lost while the index is rebuilt is caught at
    // the size where it happens.
    for (std::size_t i = 0; i <= n; ++i) {
      const FieldDesc* found = table.find(names[i]);
      ASSERT_NE(found, nullptr) << names[i] << " after " << n + 1 << " names";
      ASSERT_EQ(found, &table[first[i]]) << names[i] << " after " << n + 1 << " names";
    }
    for (std::size_t i = n + 1; i < names.size(); ++i)
      ASSERT_EQ(table.find(names[i]), nullptr) << names[i] << " before it was added";
    for (const std::string& a : absent)
      ASSERT_EQ(table.find(a), nullptr) << a;
  }
  // There are 203 names, and the last index, 202, leaves 6 when divided by 7. No repeat follows
  // it, so the last field is a Float.
  EXPECT_EQ(table.back().kind, FieldKind::Float);
  EXPECT_GT(table.size(), names.size());
}

TEST_F(Reflection, AFieldRegisteredAgainUnderItsBasesNameLeavesTheBasesInPlace) {
  types.add<BaseCar>("BaseCar");
  // The second "gear" points at a float member, so its kind tells it apart from the inherited int.
  types.define<RaceCar>("RaceCar").inherit<BaseCar>(types).field("gear", &RaceCar::boost);
  const TypeDesc& d = *types.find("RaceCar");
  ASSERT_NE(d.findField("gear"), nullptr);
  EXPECT_EQ(d.findField("gear")->kind, FieldKind::Int);
  // Both entries stay in the list; lookup by name simply gives the inherited one, which was added
  // first.
  EXPECT_EQ(d.fields.size(), 2u);
}

TEST_F(Reflection, RegisteringANameTwiceIsAnError) {
  EXPECT_THROW(types.add<Fields>("Fields"), PlatformError);
  // The fixture registered this type already. The refused attempt must leave that single entry and
  // add none.
  EXPECT_EQ(types.types().size(), 1u);
}

TEST_F(Reflection, RegisteredTypesCreateAndCopyComponents) {
  const TypeDesc& d = desc();
  ASSERT_TRUE(d.create);
  std::unique_ptr<Component> made = d.create();
  ASSERT_NE(dynamic_cast<Fields*>(made.get()), nullptr);
  // A component made through the descriptor belongs to no scene object yet; the caller owns it
  // through the pointer.
  EXPECT_FALSE(made->attached());
  auto& f = static_cast<Fields&>(*made);
  f.count = 12;
  // Changed from its initial state so that the clone can be seen to copy the enabled flag along
  // with the fields.
  f.setEnabled(false);
  std::unique_ptr<Component> copy = d.clone(f);
  EXPECT_EQ(static_cast<Fields&>(*copy).count, 12);
  EXPECT_FALSE(copy->enabled());
  // The copy needs an identity of its own, or references to the original and to the copy could not
  // be told apart.
  EXPECT_NE(copy->refBlock(), made->refBlock());
  EXPECT_EQ(d.hookBits, 0);  // overrides no per-frame hook
}

}  // namespace
