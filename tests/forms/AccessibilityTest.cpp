// SPDX-License-Identifier: MIT
// Both windows as a screen reader meets them through the accessibility bridge: fields named by
// their labels, spinners as spin buttons, the painted controls and the status panels as children
// of their own, the link pressable.
#include "codes/Notation.h"
#include "MainWindow.h"

#include <QAccessible>

namespace {

// Walks the accessibility tree of a window into a flat list and checks roles, names, values and
// actions against the form's own controls. Walk starts below the client widget; Names picks
// entries by role in walk order, and Find points at one entry inside the list. An entry's name and
// value are strings taken at the moment of the walk, while its iface is live. After a change the
// tests therefore ask iface again or take a new walk.
class Accessibility : public MainWindow {
protected:
    struct Seen {
        QAccessible::Role role;
        QString name;
        QString value;
        QAccessibleInterface* iface;
    };
    // Every descendant of a window's accessible object, depth first.
    static std::vector<Seen> Walk(TForm* form) {
        std::vector<Seen> seen;
        // The lambda is held in a std::function captured by reference so that it can call itself.
        // A parent is pushed before its children, and the root itself is not listed.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
            for (int c = 0; c < i->childCount(); ++c) {
                QAccessibleInterface* child = i->child(c);
                if (child == nullptr) continue;
                seen.push_back({child->role(), child->text(QAccessible::Name), child->text(QAccessible::Value), child});
                walk(child);
            }
        };
        walk(QAccessible::queryAccessibleInterface(form->ClientWidget()));
        return seen;
    }
    static std::vector<QString> Names(const std::vector<Seen>& seen, QAccessible::Role role) {
        std::vector<QString> names;
        for (const Seen& s : seen)
            if (s.role == role) names.push_back(s.name);
        return names;
    }
    // The result points into the vector passed in, so that vector must outlive it and must not be
    // reassigned while it is in use. Null means no match, hence the ASSERT_NE after most calls.
    static const Seen* Find(const std::vector<Seen>& seen, QAccessible::Role role, const QString& name) {
        for (const Seen& s : seen)
            if (s.role == role && s.name == name) return &s;
        return nullptr;
    }
};

TEST_F(Accessibility, FieldsAreNamedByTheirLabelsAndSpinnersAreSpinButtonsOfThem) {
    ActivateForm(Form1);
    const auto seen = Walk(Form1);
    // The code field is named by the line above it, which says the notation, and follows it.
    EXPECT_EQ(Names(seen, QAccessible::EditableText), (std::vector<QString>{"Rot", "Grün", "Blau", "Farbcode in HTML"}));
    EXPECT_EQ(Names(seen, QAccessible::SpinBox), (std::vector<QString>{"Rot", "Grün", "Blau"}));

    const Seen* green = Find(seen, QAccessible::SpinBox, "Grün");
    ASSERT_NE(green, nullptr);
    QAccessibleValueInterface* value = green->iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 255);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 255);
    value->setCurrentValue(250);  // as a screen reader user steps it down
    EXPECT_EQ(Form1->Edit2->Text(), "250");
    EXPECT_EQ(green->iface->text(QAccessible::Value), "250");

    // The notation list is named for what it chooses, the words below it; its entry is its value.
    const Seen* list = Find(seen, QAccessible::ComboBox, "Farbcode in");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->value, "HTML");
    Form1->ComboBox1->SetItemIndex(nCpp);
    EXPECT_EQ(list->iface->text(QAccessible::Value), "C++ / Delphi");
    EXPECT_EQ(list->iface->text(QAccessible::Name), "Farbcode in");
    // Chosen as the user does, the notation shows under the list, and the field's name says it.
    Form1->ComboBox1->SetFocus();
    QTest::keyClick(Form1->ComboBox1->Widget(), Qt::Key_End);
    EXPECT_NE(Form1->Label5->Caption(), "HTML");
    EXPECT_EQ(Form1->Edit4->Widget()->accessibleName(), "Farbcode in " + QString::fromLatin1(Form1->Label5->Caption().c_str()));
}

TEST_F(Accessibility, PaintedControlsAndStatusPanelsAreChildrenOfTheirOwn) {
    ActivateForm(Form1);
    auto seen = Walk(Form1);
    for (const char* text : {"Rot", "Grün", "Blau", "Farbcode in", "HTML"})
        EXPECT_NE(Find(seen, QAccessible::StaticText, QString::fromUtf8(text)), nullptr) << text;
    const Seen* swatch = Find(seen, QAccessible::Graphic, "Farbe");
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->value, "Rot 255, Grün 255, Blau 255");
    const Seen* picture = Find(seen, QAccessible::Graphic, "Bild");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->value, "600 x 400");
    // Bevels are decoration: not there at all.
    EXPECT_EQ(Names(seen, QAccessible::Graphic).size(), 2u);

    // The swatch's value follows the colour; the point under it finds it.
    TypeOver(Form1->Edit4, "#FF8000");
    Enter(Form1->Edit4);
    // Asked through iface, since swatch->value still holds the white text from the walk. #FF8000
    // splits into FF = 255, 80 = 128 and 00 = 0.
    EXPECT_EQ(swatch->iface->text(QAccessible::Value), "Rot 255, Grün 128, Blau 0");
    const QRect r = swatch->iface->rect();
    EXPECT_EQ(r.size(), QSize(Form1->Shape1->Width(), Form1->Shape1->Height()));
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(Form1->ClientWidget());
    // rect() and childAt() both work in screen coordinates, so the centre needs no mapping.
    EXPECT_EQ(surface->childAt(r.center().x(), r.center().y()), swatch->iface);

    // Refilling the list ends the use of swatch and picture, which point into its old contents.
    seen = Walk(Form1);
    const auto bars = Names(seen, QAccessible::StatusBar);
    ASSERT_EQ(bars.size(), 1u);
    const Seen* panel = Find(seen, QAccessible::StaticText, "Spectrum: Alle Farben");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->iface->parent()->role(), QAccessible::StatusBar);
}

TEST_F(Accessibility, TheInfoWindowsLabelsAndItsPressableLink) {
    Form1->Button2->Click();
    QApplication::processEvents();
    const auto seen = Walk(Form2);
    for (const char* text : {"Version:", "1.0", "Autor:"}) EXPECT_NE(Find(seen, QAccessible::StaticText, text), nullptr) << text;
    // The heading says its word without the line drawn after it; the divider, only a line,
    // says nothing and is not there.
    EXPECT_NE(Find(seen, QAccessible::StaticText, "Pigmento"), nullptr);
    for (const QString& name : Names(seen, QAccessible::StaticText)) EXPECT_FALSE(name.contains("---")) << name.toStdString();
    EXPECT_EQ(Names(seen, QAccessible::StaticText).size(), 5u);  // heading, two labels, two values
    const auto links = Names(seen, QAccessible::Link);
    ASSERT_EQ(links.size(), 1u);
    const Seen* link = Find(seen, QAccessible::Link, links[0]);
    EXPECT_EQ(links[0], QString::fromLatin1(Form2->Label7->Caption().c_str()));
    QAccessibleActionInterface* action = link->iface->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(TestSeams::shellCalls.size(), 1u);
    EXPECT_EQ(TestSeams::shellCalls[0].second, "http://" + Form2->Label7->Caption());
}

}  // namespace
