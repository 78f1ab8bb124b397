#include "WorkbookStyles.h"

#include <algorithm>
#include <bit>

namespace {

// The properties a derived style changes.
enum Property {
    Bold,
    StrikeThrough,
    FontColor,
    FontSize,
    FillColor,
    Border,
    Horizontal,
    Vertical,
    Wrap,
    NumberFormat
};

// The children of a styles part, in the order the format requires.
const QStringView kSheetOrder[] = {u"numFmts",      u"fonts",   u"fills",      u"borders",
                                   u"cellStyleXfs", u"cellXfs", u"cellStyles", u"dxfs",
                                   u"tableStyles",  u"colors",  u"extLst"};
// The usual order of a font's properties.
const QStringView kFontOrder[] = {u"b",       u"i",      u"strike", u"condense",  u"extend",
                                  u"outline", u"shadow", u"u",      u"vertAlign", u"sz",
                                  u"color",   u"name",   u"family", u"charset",   u"scheme"};

template <size_t N> int rankIn(const QStringView (&order)[N], QStringView name) {
    for (size_t i = 0; i < N; ++i) {
        if (order[i] == name)
            return int(i);
    }
    return int(N);
}

int borderRank(QStringView name) {
    static const QStringView order[] = {u"left",     u"right",    u"top",       u"bottom",
                                        u"diagonal", u"vertical", u"horizontal"};
    if (name == u"start")
        return 0;
    if (name == u"end")
        return 1;
    return rankIn(order, name);
}

QString edgeName(BorderEdge edge) {
    switch (edge) {
    case BorderEdge::Top:
        return QStringLiteral("top");
    case BorderEdge::Bottom:
        return QStringLiteral("bottom");
    case BorderEdge::Left:
        return QStringLiteral("left");
    case BorderEdge::Right:
        return QStringLiteral("right");
    }
    return QString();
}

QString weightStyle(BorderWeight weight) {
    switch (weight) {
    case BorderWeight::None:
        return QString();
    case BorderWeight::Hairline:
        return QStringLiteral("hair");
    case BorderWeight::Thin:
        return QStringLiteral("thin");
    case BorderWeight::Medium:
        return QStringLiteral("medium");
    case BorderWeight::Thick:
        return QStringLiteral("thick");
    }
    return QString();
}

BorderWeight weightOf(const QString& style) {
    if (style.isEmpty() || style == u"none")
        return BorderWeight::None;
    if (style == u"hair")
        return BorderWeight::Hairline;
    if (style.startsWith(u"medium") || style == u"slantDashDot")
        return BorderWeight::Medium;
    if (style == u"thick" || style == u"double")
        return BorderWeight::Thick;
    return BorderWeight::Thin;
}

const QStringView kHorizontalNames[] = {u"general", u"left",    u"center",           u"right",
                                        u"fill",    u"justify", u"centerContinuous", u"distributed"};
const QStringView kVerticalNames[] = {u"bottom", u"center", u"top", u"justify", u"distributed"};

QString colorText(const QColor& color) {
    return QStringLiteral("FF") + color.name(QColor::HexRgb).mid(1).toUpper();
}

QColor colorOf(const XmlNode* node) {
    if (!node)
        return QColor();
    const QString rgb = node->attribute(u"rgb");
    if (rgb.size() != 8 && rgb.size() != 6)
        return QColor();
    bool ok = false;
    const uint value = rgb.right(6).toUInt(&ok, 16);
    return ok ? QColor(QRgb(value)) : QColor();
}

XmlNode emptyElement(const QString& name) {
    return XmlNode(name);
}

// Puts (or with an empty name removes) one property of a font in its usual place.
void setFontProperty(XmlNode& font, const QString& local, const XmlNode* value) {
    font.removeChildren(local);
    if (!value)
        return;
    const int rank = rankIn(kFontOrder, local);
    auto& children = font.children();
    auto position = std::find_if(children.begin(), children.end(), [&](const XmlNode& child) {
        return rankIn(kFontOrder, child.localName()) > rank;
    });
    children.insert(position, *value);
}

QString builtInFormatCode(int id) {
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 14:
        return QStringLiteral("m/d/yyyy");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("m/d/yyyy h:mm");
    case 49:
        return QStringLiteral("@");
    default:
        return QString();
    }
}

bool isBuiltInDate(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// A format code shows a date or time when, outside quoted text, escapes and
// bracketed parts, it has a date or time letter.
bool codeShowsDate(const QString& code) {
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0 && QStringLiteral("ymdhsYMDHS").contains(c)) {
            return true;
        }
    }
    return false;
}

} // namespace

void WorkbookStyles::load(const QByteArray& xml, const QString& partName) {
    m_root = XmlNode::parseDocument(xml, partName);
    m_fonts.clear();
    m_fills.clear();
    m_borders.clear();
    m_styles.clear();
    m_derived.clear();
    indexExisting();
}

QByteArray WorkbookStyles::defaultXml() {
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset "
        "val=\"134\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"常规\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
}

QByteArray WorkbookStyles::toXml() const {
    XmlNode root = m_root;
    for (XmlNode& child : root.children()) {
        if (child.is(u"numFmts") || child.is(u"fonts") || child.is(u"fills") || child.is(u"borders") ||
            child.is(u"cellStyleXfs") || child.is(u"cellXfs") || child.is(u"cellStyles"))
            child.setAttribute(QStringLiteral("count"), QString::number(child.children().size()));
    }
    return root.toDocument();
}

void WorkbookStyles::indexExisting() {
    const auto index = [this](QStringView name, QHash<QString, int>& known) {
        const XmlNode* node = findContainer(name);
        if (!node)
            return;
        for (size_t i = 0; i < node->children().size(); ++i) {
            const QString key = node->children()[i].toXml();
            if (!known.contains(key))
                known.insert(key, int(i));
        }
    };
    index(u"fonts", m_fonts);
    index(u"fills", m_fills);
    index(u"borders", m_borders);
    index(u"cellXfs", m_styles);
}

const XmlNode* WorkbookStyles::findContainer(QStringView name) const {
    return m_root.child(name);
}

XmlNode& WorkbookStyles::container(QStringView name) {
    if (XmlNode* node = m_root.child(name))
        return *node;
    const int rank = rankIn(kSheetOrder, name);
    auto& children = m_root.children();
    auto position = std::find_if(children.begin(), children.end(), [&](const XmlNode& child) {
        return rankIn(kSheetOrder, child.localName()) > rank;
    });
    return *children.insert(position, XmlNode(name.toString()));
}

const XmlNode* WorkbookStyles::itemAt(QStringView containerName, int index) const {
    const XmlNode* node = findContainer(containerName);
    if (!node || index < 0 || size_t(index) >= node->children().size())
        return nullptr;
    return &node->children()[size_t(index)];
}

int WorkbookStyles::addItem(QStringView containerName, const XmlNode& item, QHash<QString, int>& known) {
    const QString key = item.toXml();
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return found.value();
    XmlNode& node = container(containerName);
    node.appendChild(item);
    const int index = int(node.children().size()) - 1;
    known.insert(key, index);
    return index;
}

XmlNode WorkbookStyles::styleAt(int style) const {
    if (const XmlNode* node = itemAt(u"cellXfs", style))
        return *node;
    if (const XmlNode* node = itemAt(u"cellXfs", 0))
        return *node;
    XmlNode node(QStringLiteral("xf"));
    for (const char* name : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
        node.setAttribute(QString::fromLatin1(name), QStringLiteral("0"));
    return node;
}

int WorkbookStyles::derive(const Change& change, const std::function<void(XmlNode&)>& apply) {
    const auto found = m_derived.constFind(change);
    if (found != m_derived.constEnd())
        return found.value();
    XmlNode xf = styleAt(change.style);
    apply(xf);
    const int result = addItem(u"cellXfs", xf, m_styles);
    m_derived.insert(change, result);
    return result;
}

int WorkbookStyles::deriveFont(const Change& change, const std::function<void(XmlNode&)>& apply) {
    return derive(change, [&](XmlNode& xf) {
        const XmlNode* current = itemAt(u"fonts", xf.attribute(u"fontId").toInt());
        XmlNode font = current ? *current : XmlNode(QStringLiteral("font"));
        apply(font);
        const int id = addItem(u"fonts", font, m_fonts);
        xf.setAttribute(QStringLiteral("fontId"), QString::number(id));
        xf.setAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
    });
}

int WorkbookStyles::withBold(int style, bool bold) {
    return deriveFont({style, Bold, bold}, [bold](XmlNode& font) {
        const XmlNode b = emptyElement(QStringLiteral("b"));
        setFontProperty(font, QStringLiteral("b"), bold ? &b : nullptr);
    });
}

int WorkbookStyles::withStrikeThrough(int style, bool strikeThrough) {
    return deriveFont({style, StrikeThrough, strikeThrough}, [strikeThrough](XmlNode& font) {
        const XmlNode strike = emptyElement(QStringLiteral("strike"));
        setFontProperty(font, QStringLiteral("strike"), strikeThrough ? &strike : nullptr);
    });
}

int WorkbookStyles::withFontColor(int style, const QColor& color) {
    return deriveFont({style, FontColor, color.rgba()}, [&color](XmlNode& font) {
        XmlNode node(QStringLiteral("color"));
        node.setAttribute(QStringLiteral("rgb"), colorText(color));
        setFontProperty(font, QStringLiteral("color"), &node);
    });
}

int WorkbookStyles::withFontSize(int style, double points) {
    return deriveFont({style, FontSize, std::bit_cast<quint64>(points)}, [points](XmlNode& font) {
        XmlNode node(QStringLiteral("sz"));
        node.setAttribute(QStringLiteral("val"), QString::number(points));
        setFontProperty(font, QStringLiteral("sz"), &node);
    });
}

int WorkbookStyles::withFillColor(int style, const QColor& color) {
    return derive({style, FillColor, color.rgba()}, [&](XmlNode& xf) {
        XmlNode fill(QStringLiteral("fill"));
        XmlNode& pattern = fill.appendChild(XmlNode(QStringLiteral("patternFill")));
        pattern.setAttribute(QStringLiteral("patternType"), QStringLiteral("solid"));
        pattern.appendChild(XmlNode(QStringLiteral("fgColor")))
            .setAttribute(QStringLiteral("rgb"), colorText(color));
        pattern.appendChild(XmlNode(QStringLiteral("bgColor")))
            .setAttribute(QStringLiteral("indexed"), QStringLiteral("64"));
        const int id = addItem(u"fills", fill, m_fills);
        xf.setAttribute(QStringLiteral("fillId"), QString::number(id));
        xf.setAttribute(QStringLiteral("applyFill"), QStringLiteral("1"));
    });
}

int WorkbookStyles::withBorder(int style, BorderEdge edge, BorderWeight weight) {
    const QString name = edgeName(edge);
    const QString lineStyle = weightStyle(weight);
    return derive({style, Border, quint64(edge) * 16 + quint64(weight)}, [&](XmlNode& xf) {
        const XmlNode* current = itemAt(u"borders", xf.attribute(u"borderId").toInt());
        XmlNode border = current ? *current : XmlNode(QStringLiteral("border"));
        auto& edges = border.children();
        for (const char* wanted : {"left", "right", "top", "bottom", "diagonal"}) {
            const int rank = borderRank(QString::fromLatin1(wanted));
            if (std::none_of(edges.begin(), edges.end(),
                             [&](const XmlNode& child) { return borderRank(child.localName()) == rank; }))
                edges.emplace_back(QString::fromLatin1(wanted));
        }
        std::stable_sort(edges.begin(), edges.end(), [](const XmlNode& a, const XmlNode& b) {
            return borderRank(a.localName()) < borderRank(b.localName());
        });
        const int rank = borderRank(name);
        for (XmlNode& child : edges) {
            if (borderRank(child.localName()) != rank)
                continue;
            if (lineStyle.isEmpty()) {
                child.removeAttribute(u"style");
                child.children().clear();
            } else {
                child.setAttribute(QStringLiteral("style"), lineStyle);
                if (!child.child(u"color"))
                    child.appendChild(XmlNode(QStringLiteral("color")))
                        .setAttribute(QStringLiteral("indexed"), QStringLiteral("64"));
            }
        }
        const int id = addItem(u"borders", border, m_borders);
        xf.setAttribute(QStringLiteral("borderId"), QString::number(id));
        xf.setAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
    });
}

namespace {

XmlNode& alignmentOf(XmlNode& xf) {
    if (XmlNode* node = xf.child(u"alignment"))
        return *node;
    // The alignment comes before the protection.
    auto& children = xf.children();
    return *children.insert(children.begin(), XmlNode(QStringLiteral("alignment")));
}

} // namespace

int WorkbookStyles::withHorizontalAlignment(int style, HorizontalAlignment alignment) {
    const QString value = kHorizontalNames[int(alignment)].toString();
    return derive({style, Horizontal, quint64(alignment)}, [&](XmlNode& xf) {
        XmlNode& node = alignmentOf(xf);
        if (alignment == HorizontalAlignment::General)
            node.removeAttribute(u"horizontal");
        else
            node.setAttribute(QStringLiteral("horizontal"), value);
        xf.setAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
    });
}

int WorkbookStyles::withVerticalAlignment(int style, VerticalAlignment alignment) {
    const QString value = kVerticalNames[int(alignment)].toString();
    return derive({style, Vertical, quint64(alignment)}, [&](XmlNode& xf) {
        XmlNode& node = alignmentOf(xf);
        if (alignment == VerticalAlignment::Bottom)
            node.removeAttribute(u"vertical");
        else
            node.setAttribute(QStringLiteral("vertical"), value);
        xf.setAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
    });
}

int WorkbookStyles::withWrapText(int style, bool wrap) {
    return derive({style, Wrap, wrap}, [&](XmlNode& xf) {
        XmlNode& node = alignmentOf(xf);
        if (wrap)
            node.setAttribute(QStringLiteral("wrapText"), QStringLiteral("1"));
        else
            node.removeAttribute(u"wrapText");
        xf.setAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
    });
}

int WorkbookStyles::withNumberFormat(int style, const QString& formatCode) {
    const int id = numberFormatId(formatCode);
    return derive({style, NumberFormat, quint64(id)}, [&](XmlNode& xf) {
        xf.setAttribute(QStringLiteral("numFmtId"), QString::number(id));
        xf.setAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    });
}

int WorkbookStyles::numberFormatId(const QString& formatCode) {
    for (int id : {0, 1, 2, 3, 4, 9, 10, 11, 49}) {
        if (builtInFormatCode(id) == formatCode)
            return id;
    }
    int highest = 163;
    if (const XmlNode* formats = findContainer(u"numFmts")) {
        for (const XmlNode& format : formats->children()) {
            const int id = format.attribute(u"numFmtId").toInt();
            if (format.attribute(u"formatCode") == formatCode)
                return id;
            highest = std::max(highest, id);
        }
    }
    XmlNode format(QStringLiteral("numFmt"));
    format.setAttribute(QStringLiteral("numFmtId"), QString::number(highest + 1));
    format.setAttribute(QStringLiteral("formatCode"), formatCode);
    container(u"numFmts").appendChild(std::move(format));
    return highest + 1;
}

QString WorkbookStyles::numberFormatCode(int id) const {
    if (const XmlNode* formats = findContainer(u"numFmts")) {
        for (const XmlNode& format : formats->children()) {
            if (format.attribute(u"numFmtId").toInt() == id)
                return format.attribute(u"formatCode");
        }
    }
    return builtInFormatCode(id);
}

CellFormat WorkbookStyles::format(int style) const {
    CellFormat result;
    const XmlNode xf = styleAt(style);
    if (const XmlNode* font = itemAt(u"fonts", xf.attribute(u"fontId").toInt())) {
        const auto flag = [font](QStringView name) {
            const XmlNode* node = font->child(name);
            return node && node->attribute(u"val") != u"0" && node->attribute(u"val") != u"false";
        };
        result.bold = flag(u"b");
        result.italic = flag(u"i");
        result.strikeThrough = flag(u"strike");
        if (const XmlNode* name = font->child(u"name"))
            result.fontName = name->attribute(u"val");
        if (const XmlNode* size = font->child(u"sz"))
            result.fontSize = size->attribute(u"val").toDouble();
        result.fontColor = colorOf(font->child(u"color"));
    }
    if (const XmlNode* fill = itemAt(u"fills", xf.attribute(u"fillId").toInt())) {
        const XmlNode* pattern = fill->child(u"patternFill");
        if (pattern && pattern->attribute(u"patternType") == u"solid")
            result.fillColor = colorOf(pattern->child(u"fgColor"));
    }
    if (const XmlNode* border = itemAt(u"borders", xf.attribute(u"borderId").toInt())) {
        for (const XmlNode& edge : border->children()) {
            const BorderWeight weight = weightOf(edge.attribute(u"style"));
            switch (borderRank(edge.localName())) {
            case 0:
                result.left = weight;
                break;
            case 1:
                result.right = weight;
                break;
            case 2:
                result.top = weight;
                break;
            case 3:
                result.bottom = weight;
                break;
            default:
                break;
            }
        }
    }
    if (const XmlNode* alignment = xf.child(u"alignment")) {
        const QString horizontal = alignment->attribute(u"horizontal");
        for (size_t i = 0; i < std::size(kHorizontalNames); ++i) {
            if (kHorizontalNames[i] == horizontal)
                result.horizontal = HorizontalAlignment(i);
        }
        const QString vertical = alignment->attribute(u"vertical");
        for (size_t i = 0; i < std::size(kVerticalNames); ++i) {
            if (kVerticalNames[i] == vertical)
                result.vertical = VerticalAlignment(i);
        }
        const QString wrap = alignment->attribute(u"wrapText");
        result.wrapText = wrap == u"1" || wrap == u"true";
    }
    result.numberFormat = numberFormatCode(xf.attribute(u"numFmtId").toInt());
    if (result.numberFormat.isEmpty())
        result.numberFormat = QStringLiteral("General");
    return result;
}

bool WorkbookStyles::isDateFormat(int style) const {
    const int id = styleAt(style).attribute(u"numFmtId").toInt();
    if (isBuiltInDate(id))
        return true;
    const QString code = numberFormatCode(id);
    return !code.isEmpty() && code != u"General" && codeShowsDate(code);
}
