/*
 * Builds a colour class out of one table macro: each use of RRZ_COMMON_COLORS hands it row macros,
 * and what these make of a row becomes accessors, a field, an assignment in initColors() or an
 * element of entries(). A new colour is therefore one new row, and the generated parts stay in
 * step. The first call of shared() constructs the object and fills its fields before the caller
 * gets the reference. After that the setters change single entries in place, with no lock and no
 * notice to anyone, so readers see a change only when they ask again.
 */
#pragma once
#include <QColor>
#include <QList>

// X(name, setter, "#RRGGBBAA") for an entry of its own; S(name, setter, source) for one
// that takes the colour of an entry set before it.
#define RRZ_COMMON_COLORS(X, S)                                                                                        \
    X(colorPrimary700, setColorPrimary700, "#303F9FFF")                                                                \
    X(colorPrimary500, setColorPrimary500, "#3F51B5FF")                                                                \
    X(colorPrimary100, setColorPrimary100, "#C5CAE9FF")                                                                \
    X(colorAccent400, setColorAccent400, "#F50057FF")                                                                  \
    X(colorAccent200, setColorAccent200, "#FF4081FF")                                                                  \
    X(colorAccent100, setColorAccent100, "#FF80A8FF")                                                                  \
    X(colorGrey400, setColorGrey400, "#BDBDBDFF")                                                                      \
    X(colorGrey50, setColorGrey50, "#FAFAFAFF")                                                                        \
    X(buttonBackgroundColor, setButtonBackgroundColor, "#D6D6D6FF")                                                    \
    X(progressColor, setProgressColor, "#007AFFFF")                                                                    \
    X(progressTrackColor, setProgressTrackColor, "#B4CFEEFF")                                                          \
    X(progressBarBackgroundColor, setProgressBarBackgroundColor, "#F0F0F0FF")                                          \
    X(progressBarAnimationColor, setProgressBarAnimationColor, "#5CEBB2FF")                                            \
    X(textFieldNormalColor, setTextFieldNormalColor, "#00000042")                                                      \
    S(textFieldHighlightColor, setTextFieldHighlightColor, colorPrimary500)                                            \
    S(textFieldErrorColor, setTextFieldErrorColor, colorAccent200)                                                     \
    X(textFieldTextColor, setTextFieldTextColor, "#000000DD")                                                          \
    X(textFieldSecondaryTextColor, setTextFieldSecondaryTextColor, "#00FF0089")                                        \
    X(textFieldHintTextColor, setTextFieldHintTextColor, "#00000042")                                                  \
    X(textFieldDividerColor, setTextFieldDividerColor, "#0000001E")                                                    \
    S(switchThumbOnColor, setSwitchThumbOnColor, colorPrimary500)                                                      \
    S(switchThumbOffColor, setSwitchThumbOffColor, colorGrey50)                                                        \
    S(switchThumbDisabledColor, setSwitchThumbDisabledColor, colorGrey400)                                             \
    X(switchTrackOnColor, setSwitchTrackOnColor, "#3F51B57F")                                                          \
    X(switchTrackOffColor, setSwitchTrackOffColor, "#00000042")                                                        \
    X(switchTrackDisabledColor, setSwitchTrackDisabledColor, "#0000001E")                                              \
    X(headerBorderColor, setHeaderBorderColor, "#DBDBDBFF")                                                            \
    X(headerBackgroundColor, setHeaderBackgroundColor, "#ECECECFF")                                                    \
    X(headerBackgroundHighlightColor, setHeaderBackgroundHighlightColor, "#F6F6F6FF")                                  \
    X(functionIconNormalColor, setFunctionIconNormalColor, "#35DEC5FF")                                                \
    X(functionIconHoverColor, setFunctionIconHoverColor, "#22BFA8FF")                                                  \
    X(functionIconPressColor, setFunctionIconPressColor, "#1CBFA7FF")                                                  \
    X(functionIconDisableColor, setFunctionIconDisableColor, "#1CBFA711")                                              \
    X(leftLineBackgroundColor, setLeftLineBackgroundColor, "#F6F7F9FF")                                                \
    X(categoryTextColor, setCategoryTextColor, "#C9CED8FF")                                                            \
    X(categoryGroupTextColor, setCategoryGroupTextColor, "#C9CED8FF")                                                  \
    X(categorySubTextColor, setCategorySubTextColor, "#C9CED8EE")                                                      \
    X(cleanColor, setCleanColor, "#00000000")                                                                          \
    X(blurColor, setBlurColor, "#4F4343FF")                                                                            \
    X(hoverColor, setHoverColor, "#FFFFFF11")                                                                          \
    X(hoverColor1, setHoverColor1, "#FFFFFF9E")                                                                        \
    X(selectedColor, setSelectedColor, "#5351FBFF")                                                                    \
    X(windowTitleColor, setWindowTitleColor, "#35DEC5FF")                                                              \
    X(borderColor, setBorderColor, "#E5E5E5FF")                                                                        \
    X(viewLineColor, setViewLineColor, "#E5E5E5FF")                                                                    \
    X(backgroundColor, setBackgroundColor, "#FFFFFFFF")                                                                \
    X(titleBorderlineColor, setTitleBorderlineColor, "#F0F0F0FF")                                                      \
    X(textNormalColor, setTextNormalColor, "#FFFFFFFF")                                                                \
    X(textHoverColor, setTextHoverColor, "#333333FF")                                                                  \
    X(textPressColor, setTextPressColor, "#333333FF")                                                                  \
    X(textSelectedColor, setTextSelectedColor, "#18B7A5FF")                                                            \
    X(textDisableColor, setTextDisableColor, "#B3B3B3FF")                                                              \
    X(textNumberColor, setTextNumberColor, "#FFFFFFFF")                                                                \
    X(textHighlightColor, setTextHighlightColor, "#FFFFFFFF")                                                          \
    X(textImportColor, setTextImportColor, "#E58500E5")                                                                \
    X(titleColor, setTitleColor, "#010101FF")                                                                          \
    X(subTitleColor, setSubTitleColor, "#525252FF")                                                                    \
    X(categoryNameColor, setCategoryNameColor, "#5B596BFF")                                                            \
    X(categoryResultColor, setCategoryResultColor, "#C1AAAAFF")                                                        \
    X(segmentTextNormalColor, setSegmentTextNormalColor, "#4094FEFF")                                                  \
    X(segmentSplitLineColor, setSegmentSplitLineColor, "#EFE1E1EE")                                                    \
    X(segmentControlColor, setSegmentControlColor, "#2C94FFFF")                                                        \
    X(dividerLineColor, setDividerLineColor, "#B5C3D133")                                                              \
    X(dividerLineColor2, setDividerLineColor2, "#E2E2E2FF")                                                            \
    X(circleBorderColor, setCircleBorderColor, "#5BA7FFFF")                                                            \
    X(buttonNormalColor, setButtonNormalColor, "#5286F7FF")                                                            \
    X(buttonHoverColor, setButtonHoverColor, "#3F82F2FF")                                                              \
    X(buttonDownColor, setButtonDownColor, "#5286F7EE")                                                                \
    X(buttonDisableColor, setButtonDisableColor, "#5286F7EE")                                                          \
    X(buttonNormalBackgroundColor, setButtonNormalBackgroundColor, "#27CE96FF")                                        \
    X(buttonEnterBackgroundColor, setButtonEnterBackgroundColor, "#5CEBB2FF")                                          \
    X(buttonDownBackgroundColor, setButtonDownBackgroundColor, "#27CE96FF")                                            \
    X(buttonDisableBackgroundColor, setButtonDisableBackgroundColor, "#27CE96FF")                                      \
    X(droplistColor, setDroplistColor, "#1976D2FF")                                                                    \
    X(arrowNormalColor, setArrowNormalColor, "#FFFFFFFF")                                                              \
    X(arrowHoverColor, setArrowHoverColor, "#FFFFFFDD")                                                                \
    X(arrowDownColor, setArrowDownColor, "#FFFFFFEE")                                                                  \
    X(iconNormalColor, setIconNormalColor, "#A9A9AAFF")                                                                \
    X(iconHoverColor, setIconHoverColor, "#5F5F5FFF")                                                                  \
    X(iconDownColor, setIconDownColor, "#A4A4A4FF")                                                                    \
    X(iconDisableColor, setIconDisableColor, "#78C7BBFF")                                                              \
    X(iconNormalColor1, setIconNormalColor1, "#F2EDEDFF")                                                              \
    X(iconHoverColor1, setIconHoverColor1, "#F7F2F2FF")                                                                \
    X(iconDownColor1, setIconDownColor1, "#D6D2D2FF")                                                                  \
    X(iconDisableColor1, setIconDisableColor1, "#7E7E7EFF")                                                            \
    X(popoverItemBackgroundColor, setPopoverItemBackgroundColor, "#5286F7FF")                                          \
    X(popoverItemLineBackgroundColor, setPopoverItemLineBackgroundColor, "#1C50DBFF")                                  \
    X(popoverItemTextColor, setPopoverItemTextColor, "#424242FF")                                                      \
    X(tableViewSelectedFocusColor, setTableViewSelectedFocusColor, "#37DBC3FF")                                        \
    X(tableViewSelectedLoseFocusColor, setTableViewSelectedLoseFocusColor, "#EDEDEDFF")                                \
    X(tableViewRowNoSelectedColor, setTableViewRowNoSelectedColor, "#B5D6F4FF")                                        \
    X(tableViewEvenRowBackgroundColor, setTableViewEvenRowBackgroundColor, "#FFFFFFFF")                                \
    X(tableViewOddRowBackgroundColor, setTableViewOddRowBackgroundColor, "#F3F8FBFF")                                  \
    X(tableViewDragBackgroundColor, setTableViewDragBackgroundColor, "#FF0000FF")                                      \
    X(tableVieGridLineColor, setTableVieGridLineColor, "#E5E5E5FF")                                                    \
    X(animationCheckedColor, setAnimationCheckedColor, "#37DBC3FF")                                                    \
    X(materialProgressColor, setMaterialProgressColor, "#35DEC5FF")                                                    \
    X(textFieldNormalBorderColor, setTextFieldNormalBorderColor, "#CCCCCC60")                                          \
    X(textFieldNormalBackgrounColor, setTextFieldNormalBackgrounColor, "#FFFFFF40")                                    \
    X(choiceHoverColor, setChoiceHoverColor, "#9FCCFA1A")                                                              \
    X(alertShawdowColor, setAlertShawdowColor, "#919191FF")                                                            \
    X(alertInputBoderColor, setAlertInputBoderColor, "#EAEAEAFF")                                                      \
    X(stepTitleTextColor, setStepTitleTextColor, "#5B5959FF")                                                          \
    X(stepTitleMarkTextColor, setStepTitleMarkTextColor, "#11CF95FF")                                                  \
    X(stepDescribleTextColor, setStepDescribleTextColor, "#A4A5A5FF")                                                  \
    X(titleTextColor, setTitleTextColor, "#FFFFFFFF")                                                                  \
    X(titleHoverTextColor, setTitleHoverTextColor, "#FFFFFFDF")                                                        \
    X(titlePressTextColor, setTitlePressTextColor, "#FFFFFFFF")                                                        \
    X(titleDisableTextColor, setTitleDisableTextColor, "#C3C3C3FF")                                                    \
    X(describeTextColor, setDescribeTextColor, "#B2B2B2FF")                                                            \
    X(linkTextColor, setLinkTextColor, "#0196EBFF")                                                                    \
    X(ordinaryTextColor, setOrdinaryTextColor, "#333333FF")                                                            \
    X(priorityTextColor, setPriorityTextColor, "#35DEC5FF")                                                            \
    X(explainTextColor, setExplainTextColor, "#9EA2A5FF")                                                              \
    X(warningTextColor, setWarningTextColor, "#EEBE56FF")                                                              \
    X(disableTextColor, setDisableTextColor, "#C5C5C5FF")                                                              \
    X(splitLineColor, setSplitLineColor, "#F2F2F2FF")                                                                  \
    X(noDataIconColor, setNoDataIconColor, "#E2DEDEFF")                                                                \
    X(noDataNoLinkTitleColor, setNoDataNoLinkTitleColor, "#C9C9C9FF")                                                  \
    X(noDataLinkTitleColor, setNoDataLinkTitleColor, "#0196EBFF")                                                      \
    X(clickDownTitleColor, setClickDownTitleColor, "#108ACFFF")                                                        \
    X(clickEnterTitleColor, setClickEnterTitleColor, "#3EA8FFFF")                                                      \
    X(drawTextFieldBorderColor, setDrawTextFieldBorderColor, "#DADADAFF")                                              \
    X(drawTextFieldPlaceholderColor, setDrawTextFieldPlaceholderColor, "#B4B5BDFF")                                    \
    X(tagNormalBorderColor, setTagNormalBorderColor, "#89C0F3FF")                                                      \
    X(tagHoverBorderColor, setTagHoverBorderColor, "#89C0F3FF")                                                        \
    X(tagPressBorderColor, setTagPressBorderColor, "#89C0F3FF")                                                        \
    X(tagDisableBorderColor, setTagDisableBorderColor, "#89C0F3FF")                                                    \
    X(tagNormalBackgroundColor, setTagNormalBackgroundColor, "#00000000")                                              \
    X(tagHoverBackgroundColor, setTagHoverBackgroundColor, "#00000000")                                                \
    X(tagPressBackgroundColor, setTagPressBackgroundColor, "#00000000")                                                \
    X(tagDisableBackgroundColor, setTagDisableBackgroundColor, "#00000000")                                            \
    X(tagNormalTextColor, setTagNormalTextColor, "#89C0F3FF")                                                          \
    X(tagHoverTextColor, setTagHoverTextColor, "#89C0F3FF")                                                            \
    X(tagPressTextColor, setTagPressTextColor, "#89C0F3FF")                                                            \
    X(tagDisableTextColor, setTagDisableTextColor, "#89C0F3FF")                                                        \
    X(tagUnDevNormalBorderColor, setTagUnDevNormalBorderColor, "#FF4954FF")                                            \
    X(tagUnDevHoverBorderColor, setTagUnDevHoverBorderColor, "#FF4954FF")                                              \
    X(tagUnDevPressBorderColor, setTagUnDevPressBorderColor, "#FF4954FF")                                              \
    X(tagUnDevDisableBorderColor, setTagUnDevDisableBorderColor, "#FF4954FF")                                          \
    X(tagUnDevNormalBackgroundColor, setTagUnDevNormalBackgroundColor, "#00000000")                                    \
    X(tagUnDevHoverBackgroundColor, setTagUnDevHoverBackgroundColor, "#00000000")                                      \
    X(tagUnDevPressBackgroundColor, setTagUnDevPressBackgroundColor, "#00000000")                                      \
    X(tagUnDevDisableBackgroundColor, setTagUnDevDisableBackgroundColor, "#00000000")                                  \
    X(tagUnDevNormalTextColor, setTagUnDevNormalTextColor, "#FF4954FF")                                                \
    X(tagUnDevHoverTextColor, setTagUnDevHoverTextColor, "#FF4954FF")                                                  \
    X(tagUnDevPressTextColor, setTagUnDevPressTextColor, "#FF4954FF")                                                  \
    X(tagUnDevDisableTextColor, setTagUnDevDisableTextColor, "#FF4954FF")                                              \
    X(tagx86NormalBorderColor, setTagx86NormalBorderColor, "#FFBA00FF")                                                \
    X(tagx86HoverBorderColor, setTagx86HoverBorderColor, "#FFBA00FF")                                                  \
    X(tagx86PressBorderColor, setTagx86PressBorderColor, "#FFBA00FF")                                                  \
    X(tagx86DisableBorderColor, setTagx86DisableBorderColor, "#FFBA00FF")                                              \
    X(tagx86NormalBackgroundColor, setTagx86NormalBackgroundColor, "#00000000")                                        \
    X(tagx86HoverBackgroundColor, setTagx86HoverBackgroundColor, "#00000000")                                          \
    X(tagx86PressBackgroundColor, setTagx86PressBackgroundColor, "#00000000")                                          \
    X(tagx86DisableBackgroundColor, setTagx86DisableBackgroundColor, "#00000000")                                      \
    X(tagx86NormalTextColor, setTagx86NormalTextColor, "#FFBA00FF")                                                    \
    X(tagx86HoverTextColor, setTagx86HoverTextColor, "#FFBA00FF")                                                      \
    X(tagx86PressTextColor, setTagx86PressTextColor, "#FFBA00FF")                                                      \
    X(tagx86DisableTextColor, setTagx86DisableTextColor, "#FFBA00FF")                                                  \
    X(continueNormalBorderColor, setContinueNormalBorderColor, "#43B205FF")                                            \
    X(continueHoverBorderColor, setContinueHoverBorderColor, "#43B205FF")                                              \
    X(continuePressBorderColor, setContinuePressBorderColor, "#43B205FF")                                              \
    X(continueDisableBorderColor, setContinueDisableBorderColor, "#43B205FF")                                          \
    X(continueNormalBackgroundColor, setContinueNormalBackgroundColor, "#43B205FF")                                    \
    X(continueHoverBackgroundColor, setContinueHoverBackgroundColor, "#43B205FF")                                      \
    X(continuePressBackgroundColor, setContinuePressBackgroundColor, "#43B205FF")                                      \
    X(continueDisableBackgroundColor, setContinueDisableBackgroundColor, "#43B205FF")                                  \
    X(continueNormalTextColor, setContinueNormalTextColor, "#FFFFFFFF")                                                \
    X(continueHoverTextColor, setContinueHoverTextColor, "#FFFFFFFF")                                                  \
    X(continuePressTextColor, setContinuePressTextColor, "#FFFFFFFF")                                                  \
    X(continueDisableTextColor, setContinueDisableTextColor, "#FFFFFFFF")                                              \
    X(backNormalBorderColor, setBackNormalBorderColor, "#5B91DFFF")                                                    \
    X(backHoverBorderColor, setBackHoverBorderColor, "#5B91DFFF")                                                      \
    X(backPressBorderColor, setBackPressBorderColor, "#5B91DFFF")                                                      \
    X(backDisableBorderColor, setBackDisableBorderColor, "#5B91DFFF")                                                  \
    X(backNormalBackgroundColor, setBackNormalBackgroundColor, "#5B91DFFF")                                            \
    X(backHoverBackgroundColor, setBackHoverBackgroundColor, "#5B91DFFF")                                              \
    X(backPressBackgroundColor, setBackPressBackgroundColor, "#5B91DFFF")                                              \
    X(backDisableBackgroundColor, setBackDisableBackgroundColor, "#5B91DFFF")                                          \
    X(backNormalTextColor, setBackNormalTextColor, "#FFFFFFFF")                                                        \
    X(backHoverTextColor, setBackHoverTextColor, "#FFFFFFFF")                                                          \
    X(backPressTextColor, setBackPressTextColor, "#FFFFFFFF")                                                          \
    X(backDisableTextColor, setBackDisableTextColor, "#FFFFFFFF")

namespace RovoRodozoz {

// The one colour palette of the application: named colours set once, in a fixed order,
// from fixed literals. Readers reach it through shared() whenever they set up or draw.
class CommonColors {
public:
    // Returns a reference to one object, made on the first call and destroyed at program exit. The
    // object keeps its address, so a change made through one reference is seen through the others.
    // The language guards only the construction against parallel first calls. Once the object
    // exists, getters and setters touch the fields without a lock, so callers must synchronise a
    // setter with reads of the same entry on other threads. Destructors of other static objects
    // should not rely on the palette, because it may already be gone when they run.
    static CommonColors& shared();
    // If copying were allowed, auto colors = CommonColors::shared(); would compile and quietly
    // make a second palette. Its setters would change only the copy, while code reading through
    // shared() went on with the old colours. With the copy deleted that line is rejected, and the
    // caller has to write auto& instead. Declaring the copy constructor also keeps the compiler
    // from adding a move constructor, so std::move does not get round the rule.
    CommonColors(const CommonColors&) = delete;
    // Assignment would overwrite all the entries of the left side at once. It is easily written by
    // mistake on a reference: palette = CommonColors::shared() looks as if it pointed palette at
    // another object, but a reference cannot be rebound, and the line would copy fields instead.
    // Here it does not compile. To change one entry call its setter, and to bring back the table's
    // colours call initColors(), which also drops the changes made through setters until then.
    CommonColors& operator=(const CommonColors&) = delete;

    // Sets every entry again, in table order.
    void initColors();

// Makes a getter and a setter from one row. The preprocessor cannot change the case of a letter,
// so the row spells out the setter's name as well. The third argument is ignored here, which lets
// one macro serve both X and S rows. The getter returns a copy that does not follow later changes.
// The setter stores what it is given, an invalid QColor included, and touches that entry alone:
// after setColorPrimary500() the textFieldHighlightColor entry, copied from it in initColors(), is
// as before. The bodies may use fields declared further down, since they are compiled against the
// complete class.
#define RRZ_COLOR_ACCESSORS(name, setter, value)                                                                       \
    QColor name() const { return m_##name; }                                                                           \
    void setter(const QColor& color) { m_##name = color; }
    // Expands the table into public inline functions. The row for colorGrey400 becomes
    // colorGrey400() const, which returns m_colorGrey400, and setColorGrey400(const QColor&),
    // which writes it. The table is expanded here and not where it is defined, so the row macro
    // must exist at this line and may be undefined right after it. Two rows with the same name or
    // the same setter would define one member twice, which the compiler rejects. Renaming a row
    // renames these functions, so their callers have to change with it.
    RRZ_COMMON_COLORS(RRZ_COLOR_ACCESSORS, RRZ_COLOR_ACCESSORS)
#undef RRZ_COLOR_ACCESSORS

    // Every entry in table order, with its name.
    struct Entry {
        // Points at the string literal that #name makes of the row's first argument. It lasts as
        // long as the program, must not be freed, and stays valid after the list is gone. The text
        // is the table's exact spelling without the field's m_ prefix, for example
        // "tableVieGridLineColor", so renaming a row changes it too. Compare it by content, with
        // strcmp or through a QString, because == on two const char* compares addresses, and equal
        // literals need not share one. It has to stay the first member, as entries() fills the
        // struct by position.
        const char* name;
        // The value the entry had when entries() ran, alpha included, and not the literal from the
        // table. After a setter call a new list shows the new colour, while a list taken earlier
        // keeps the old one. Several entries may hold equal colours, as colorPrimary500 and
        // textFieldHighlightColor do right after initColors(), so tell entries apart by name and
        // not by colour. Writing to this member changes just the list's copy; the palette itself
        // is changed through the entry's setter.
        QColor color;
    };
    // Expands the table once more and appends one Entry for each row, X and S alike, so a new row
    // shows up without a change to this method. As the table stands, the list begins with
    // colorPrimary700 and ends with backDisableTextColor. A position is no lasting key, because a
    // row inserted in the middle shifts those after it. The list is built anew on each call, with
    // one append per row, so a loop should keep the result, and code that wants one known colour
    // should call its getter.
    QList<Entry> entries() const;

private:
    // Private, so code outside the class cannot make a palette of its own; the static in shared()
    // is where the object is made. The constructor runs initColors(), which means the static still
    // counts as under construction while the rows are being set. Nothing called from initColors()
    // may therefore call shared(): entering the initialisation of a function-local static again on
    // the same thread is undefined behaviour and can hang or abort the program. The S rows keep to
    // this by calling the source getter on the object itself.
    CommonColors();

// Puts m_ before the row's name, the same prefix that the accessor macro and the one in entries()
// use, so the three must change together. The third argument is not used as an initialiser: the
// field starts as an invalid QColor and gets its colour when initColors() calls the setter. This
// is why row order matters. If textFieldHighlightColor stood above colorPrimary500, the first run
// would copy an invalid colour, and a second run would copy whatever colorPrimary500 held before
// being set again.
#define RRZ_COLOR_FIELD(name, setter, value) QColor m_##name;
    // Declares one field per row, stored by value, so inserting a row changes the size of the
    // class and moves the fields after it. The inline accessors carry these offsets into the files
    // that call them, so code including this header must be rebuilt together after a table change.
    // The literals behind the fields put alpha last: "#00000042" is black at 0x42, or 66 of 255,
    // about 26 per cent. QColor's own string parser reads eight digits as #AARRGGBB and would take
    // the same text for a fully transparent dark blue, so the literals need the conversion in
    // initColors().
    RRZ_COMMON_COLORS(RRZ_COLOR_FIELD, RRZ_COLOR_FIELD)
#undef RRZ_COLOR_FIELD
};

} // namespace RovoRodozoz
