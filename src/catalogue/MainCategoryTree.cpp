// The category tree of the main window and the class commands.
#include "MainCategoryTree.h"

#include "AppError.h"
#include "AppState.h"
#include "ChineseText.h"
#include "ClassStore.h"
#include "ErrorReport.h"
#include "HighlightedRow.h"
#include "InputChecks.h"
#include "InputDialogs.h"
#include "ListSearchBar.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "TreeKeys.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTreeWidget>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

// The key stored under TreeKeyRole is "A" for the root, and the class ID followed by 'B' or 'S'
// for a class, e.g. "17B". A null node gives an empty string.
QString keyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, TreeKeyRole).toString() : QString();
}

// Drops the kind letter and parses the rest, so "17B" gives 17. The root's "A" and a null node
// both leave an empty string, which parses to 0.
qint64 idOf(const QTreeWidgetItem* node) {
    return keyOf(node).chopped(1).toLongLong();
}

// Gives a null QChar for a null node or an empty key, which matches none of 'A', 'B' or 'S'.
QChar kindOf(const QTreeWidgetItem* node) {
    const QString key = keyOf(node);
    return key.isEmpty() ? QChar() : key.back();
}

} // namespace

// Clicks and highlight moves both lead to chooseNode. The context menu's position arrives in
// viewport coordinates and is mapped to the screen before the popup.
MainCategoryTree::MainCategoryTree(QWidget* window, const Widgets& widgets, const Session& session,
                                   MainListPlace& place, const ListSearchBar& searchBar,
                                   MainCommandTable& commands)
    : m_window(window)
    , m_widgets(widgets)
    , m_session(session)
    , m_place(place)
    , m_searchBar(searchBar)
    , m_commands(commands) {
    QTreeWidget* tree = m_widgets.tree;
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { chooseNode(node); });
    connect(new HighlightedRow(tree), &HighlightedRow::changed, this, &MainCategoryTree::onHighlightChanged);
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& at) { showClassMenu(tree->viewport()->mapToGlobal(at)); });
}

QTreeWidgetItem* MainCategoryTree::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                           qint64 sort) {
    // A null parent puts the node at the tree's top level.
    auto* node = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(m_widgets.tree, {text});
    describeNode(node, key, sort);
    return node;
}

// Each described node is appended to m_nodeOrder, so the 1-based indexes follow creation order:
// after showTree the root is 1, then the big classes, then the small classes, and nodes added
// later go at the end. renameClass reads the sort back from Qt::UserRole.
void MainCategoryTree::describeNode(QTreeWidgetItem* node, const QString& key, qint64 sort) {
    node->setData(0, TreeKeyRole, key);
    node->setData(0, Qt::UserRole, sort); // the node's Tag
    node->setIcon(0, MenuIcons::icon(key == u"A" ? QStringLiteral("SUPPLIER") : QStringLiteral("BIGCLASS")));
    m_nodeOrder << node;
}

// A linear search that returns the first node in creation order with the key, or nullptr.
QTreeWidgetItem* MainCategoryTree::nodeByKey(const QString& key) const {
    for (QTreeWidgetItem* node : m_nodeOrder) {
        if (keyOf(node) == key)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* MainCategoryTree::nodeAt(int index) const {
    // Index 1 is the first node described; 0, a negative index or one past the end gives nullptr.
    return index >= 1 && index <= m_nodeOrder.size() ? m_nodeOrder.at(index - 1) : nullptr;
}

int MainCategoryTree::indexOfNode(const QTreeWidgetItem* node) const {
    // A null node gives 0, and so does a node not in the list, because indexOf's -1 plus 1 is 0.
    return node ? int(m_nodeOrder.indexOf(const_cast<QTreeWidgetItem*>(node))) + 1 : 0;
}

// For kind 'S' the node's parent must also equal the node at parentIndex. With parentIndex 0 that
// parent is nullptr, which no small class has, so the list comes back empty. nodeIndex is the
// node's 1-based place, usable with nodeAt.
QList<MainCategoryTree::ClassNode> MainCategoryTree::classNodes(QChar kind, int parentIndex) const {
    QList<ClassNode> classes;
    // The parent found once, not once per node: the small classes at their bound.
    const QTreeWidgetItem* parent = parentIndex > 0 ? nodeAt(parentIndex) : nullptr;
    for (int index = 1; index <= m_nodeOrder.size(); ++index) {
        const QTreeWidgetItem* node = m_nodeOrder.at(index - 1);
        const QString key = node->data(0, TreeKeyRole).toString();
        if (!key.endsWith(kind) || (kind == u'S' && node->parent() != parent))
            continue;
        classes.append({key.chopped(1).toLongLong(), index, node->text(0)});
    }
    return classes;
}

void MainCategoryTree::showTree() {
    try {
        // tree->clear() deletes every item, so these pointers are reset first; otherwise they
        // would be left pointing at deleted nodes.
        m_bigNode = m_smallNode = m_currNode = nullptr;
        m_widgets.tree->clear();
        m_nodeOrder.clear();
        // The tree is built apart and shown in one insertion, each big class found by its ID:
        // the classes at their bounds are neither laid out nor searched for once per class.
        auto* root = new QTreeWidgetItem({QStringLiteral("所有信息")});
        describeNode(root, QStringLiteral("A"), 0);
        // Big-class nodes keyed by class ID, so each small class finds its parent in one lookup.
        QHash<qint64, QTreeWidgetItem*> bigNodes;
        for (const ClassStore::ClassRow& big :
             ClassStore::classesInTreeOrder(m_session.db(), ClassStore::Kind::Big))
            bigNodes.insert(big.id, addNode(root, QString::number(big.id) + u'B', big.name, big.sort));
        for (const ClassStore::ClassRow& small :
             ClassStore::classesInTreeOrder(m_session.db(), ClassStore::Kind::Small)) {
            // A small class whose big class is gone is left out; the others still show.
            QTreeWidgetItem* parent = bigNodes.value(small.bigClass);
            if (!parent)
                continue;
            addNode(parent, QString::number(small.id) + u'S', small.name, small.sort);
        }
        // The root joins the tree only once it holds every class node.
        m_widgets.tree->addTopLevelItem(root);
        root->setExpanded(true);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("主窗体--显示组织树"), QString(), nullptr, ReportVariant::Full});
    }
}

void MainCategoryTree::chooseNode(QTreeWidgetItem* node) {
    if (!node)
        return;
    try {
        bool changed = false;
        const bool advanced = m_searchBar.mode() == SupplierListFilter::AdvancedSearch;
        // A choice is forced in advanced search, or when no big node is set, as after showTree or
        // a delete. Outside those cases, choosing the node already in scope changes nothing.
        const bool forced = advanced || m_bigNode == nullptr;
        // Zeroing the IDs makes the comparisons below see a change, so advanced search always
        // resets the scope.
        if (advanced)
            m_place.currBig = m_place.currSmall = 0;
        const QChar kind = kindOf(node);
        if (kind == u'S') {
            const qint64 small = idOf(node);
            const qint64 big = idOf(node->parent());
            m_commands.enableCommand(MainCommand::AddSmallClass, true);
            // E.g. with currBig 2, currSmall 5 and a click already made, clicking small class 5
            // under big class 2 neither resets the scope nor emits scopeChanged.
            if (forced || big != m_place.currBig || small != m_place.currSmall || !m_clickedOnce) {
                m_place.currBig = big;
                m_place.currSmall = small;
                m_bigNode = node->parent();
                m_smallNode = node;
                m_widgets.classPanel->setText(node->parent()->text(0) + QStringLiteral(" - ") +
                                              node->text(0));
                // The list's scope now names this big and small class; scopeChanged follows so the
                // search starts over.
                m_place.SQL = SupplierListFilter::Scope::ofSmallClass(m_place.currBig, m_place.currSmall);
                emit scopeChanged();
                changed = true;
            }
        } else if (kind == u'B') {
            const qint64 big = idOf(node);
            if (forced || big != m_place.currBig || m_place.currSmall != 0 || !m_clickedOnce) {
                m_place.currBig = big;
                m_place.currSmall = 0;
                m_bigNode = node;
                m_smallNode = nullptr;
                m_widgets.classPanel->setText(node->text(0));
                m_place.SQL = SupplierListFilter::Scope::ofBigClass(m_place.currBig);
                emit scopeChanged();
                changed = true;
            }
            // Big-class nodes also enable adding a small class; only the root and any node of
            // another kind disable it below.
            m_commands.enableCommand(MainCommand::AddSmallClass, true);
        } else {
            // Reached by the root and by any node whose key is empty or of another kind.
            if (forced || m_place.currBig != 0 || m_place.currSmall != 0 || !m_clickedOnce) {
                m_place.currBig = m_place.currSmall = 0;
                m_bigNode = node;
                m_smallNode = nullptr;
                m_widgets.classPanel->setText(QStringLiteral("所有信息"));
                m_place.SQL = SupplierListFilter::Scope::allClasses();
                emit scopeChanged();
                changed = true;
            }
            m_commands.enableCommand(MainCommand::AddSmallClass, false);
        }
        // Rename and delete apply only to class nodes, never to the root.
        const bool isClass = kind == u'B' || kind == u'S';
        m_commands.enableCommand(MainCommand::ClassRename, isClass);
        m_commands.enableCommand(MainCommand::ClassDelete, isClass);
        m_currNode = node;
        HighlightedRow::highlight(m_widgets.tree, node);
        // The first page is asked for on a scope change, or on the first choice, which is also the
        // first choice after forgetChoice.
        if (changed || !m_clickedOnce)
            emit firstPageWanted();
        m_clickedOnce = true;
        // Runs after every enableCommand above, so it has the last word on the commands' state.
        m_commands.applyUserLevel();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("主窗体--点击组织树节点"), QString(), nullptr, ReportVariant::Full});
    }
}

void MainCategoryTree::chooseCurrentNode() {
    // Falls back to the root. On an empty tree nodeByKey gives nullptr and chooseNode returns at
    // once.
    chooseNode(m_currNode ? m_currNode : nodeByKey(QStringLiteral("A")));
}

// A node the keys move to is picked as a click picks it; with no node
// highlighted the class commands have nothing to act on.
void MainCategoryTree::onHighlightChanged() {
    QTreeWidgetItem* node = HighlightedRow::item(m_widgets.tree);
    // A node other than the current one is picked as a click picks it. A move onto the current
    // node changes nothing.
    if (node && node != m_currNode) {
        chooseNode(node);
        return;
    }
    if (!node) {
        m_commands.enableCommand(MainCommand::ClassRename, false);
        m_commands.enableCommand(MainCommand::ClassDelete, false);
    }
}

// The class the rename and delete act on: the node that is current and highlighted.
QTreeWidgetItem* MainCategoryTree::highlightedClassNode() const {
    QTreeWidgetItem* node = HighlightedRow::item(m_widgets.tree);
    // The root never qualifies, nor does a highlighted node that is not the current one.
    return node && node == m_currNode && kindOf(node) != u'A' ? node : nullptr;
}

void MainCategoryTree::showClassMenu(const QPoint& globalPosition) {
    m_widgets.classMenu->popup(globalPosition);
}

void MainCategoryTree::classCommand(int index) {
    // Numbers without a case, such as 0, 3 and 5, do nothing.
    switch (index) {
    case 1:
        renameClass();
        break;
    case 2:
        deleteClass();
        break;
    case 4:
        reloadTree();
        break;
    case 6:
        expandTree();
        break;
    case 7:
        collapseTree();
        break;
    default:
        break;
    }
}

void MainCategoryTree::reloadTree() {
    // showTree leaves m_bigNode null, so this choice of the root is forced and the list is always
    // shown again.
    showTree();
    chooseNode(nodeByKey(QStringLiteral("A")));
}

void MainCategoryTree::expandTree() {
    m_widgets.tree->expandAll();
}

void MainCategoryTree::collapseTree() {
    m_widgets.tree->collapseAll();
    // The root is reopened so the big classes stay visible.
    if (QTreeWidgetItem* root = nodeByKey(QStringLiteral("A")))
        root->setExpanded(true);
}

// Asks for a class name and sort; false when cancelled, empty or too long.
bool MainCategoryTree::askClassName(const QString& prompt, const QString& title, QString& name, int& sort) {
    // name and sort are both read and written: they arrive as the dialog's defaults and leave
    // holding what was typed.
    if (!frmInput2::InputData(prompt, title, name, sort, title == u"修改类名" ? 502 : 501))
        return false;
    // The name is cleaned and upper-cased before the checks, so classes are stored in upper case.
    name = cleanInput(name).toUpper();
    if (name.isEmpty())
        return false;
    // An over-long name returns false after the warning; like a cancel, this ends the caller's add
    // or rename instead of asking again.
    if (ChineseText::byteLength(name) > 40) {
        MessageBox::warning(QStringLiteral("最长为40个字节(20个汉字内)！"), QStringLiteral("警告"));
        return false;
    }
    return true;
}

bool MainCategoryTree::isDuplicateClass(const QString& name, QTreeWidgetItem* parent,
                                        const QTreeWidgetItem* except) const {
    // The comparison is case-insensitive among the parent's children, skipping `except`, the node
    // being renamed. A null parent never has a duplicate.
    if (!parent)
        return false;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem* sibling = parent->child(i);
        if (sibling != except && sibling->text(0).toUpper() == name.toUpper())
            return true;
    }
    return false;
}

void MainCategoryTree::addBigClass() {
    if (!m_commands.requireLevel(SeniorOperator))
        return;
    try {
        // The next free sort is the dialog's default. A repeated ask keeps whatever name and sort
        // were typed, because both are passed by reference.
        int sort = ClassStore::nextSort(m_session.db(), ClassStore::Kind::Big);
        QString name;
        for (;;) {
            if (!askClassName(QStringLiteral("请输入大类的名称(&N):"), QStringLiteral("增加大类"), name,
                              sort))
                return;
            if (!isDuplicateClass(name, nodeByKey(QStringLiteral("A")), nullptr))
                break;
            MessageBox::warning(QStringLiteral("该大类已经存在，请用其他名称！"), QStringLiteral("警告"));
        }
        const qint64 id = ClassStore::addBigClass(m_session.db(), name, sort);
        // The node is appended under the root without re-reading the tree, so it comes last among
        // the big classes whatever its sort.
        addNode(nodeByKey(QStringLiteral("A")), QString::number(id) + u'B', name, sort);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("主窗体--增加大类"), QString(), nullptr, ReportVariant::Full});
    }
}

void MainCategoryTree::addSmallClass() {
    // A big class must be in scope: currBig 0 means the root is chosen.
    if (!m_commands.requireLevel(SeniorOperator) || !m_bigNode || m_place.currBig == 0)
        return;
    try {
        int sort = ClassStore::nextSort(m_session.db(), ClassStore::Kind::Small);
        QString name;
        for (;;) {
            if (!askClassName(QStringLiteral("请输入小类的名称(&N):"), QStringLiteral("增加小类"), name,
                              sort))
                return;
            if (!isDuplicateClass(name, m_bigNode, nullptr))
                break;
            MessageBox::warning(QStringLiteral("该小类已经存在于所在的大类中，请用其他名称！"),
                                QStringLiteral("警告"));
        }
        const std::optional<qint64> id =
            ClassStore::addSmallClass(m_session.db(), name, m_place.currBig, sort);
        // No ID comes back when the big class is no longer in the data file; the tree is left
        // untouched then.
        if (!id) {
            MessageBox::warning(QStringLiteral("所选的大类已被删除（可能由另一个正在运行的程序删除），"
                                               "没有增加小类。请刷新后重新选择类别。"),
                                QStringLiteral("警告"));
            return;
        }
        addNode(m_bigNode, QString::number(*id) + u'S', name, sort);
        m_bigNode->setExpanded(true);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("主窗体--增加小类"), QString(), nullptr, ReportVariant::Full});
    }
}

void MainCategoryTree::renameClass() {
    for (;;) {
        if (!m_commands.requireLevel(SeniorOperator) || !highlightedClassNode())
            return;
        // Each pass starts again from the node's stored name and sort, so a rejected duplicate is
        // not offered again.
        QString name = m_currNode->text(0);
        int sort = m_currNode->data(0, Qt::UserRole).toInt();
        if (!askClassName(QStringLiteral("请输入新类的名称(&N):"), QStringLiteral("修改类名"), name, sort))
            return;
        const bool big = kindOf(m_currNode) == u'B';
        // Skipping the node itself lets a rename keep the same name and change only the sort.
        if (isDuplicateClass(name, m_currNode->parent(), m_currNode)) {
            MessageBox::warning(big ? QStringLiteral("该大类已经存在，请用其他名称！")
                                    : QStringLiteral("该小类已经存在与当前大类中，请用其他名称！"),
                                QStringLiteral("警告"));
            continue;
        }
        try {
            ClassStore::renameClass(m_session.db(), big ? ClassStore::Kind::Big : ClassStore::Kind::Small,
                                    idOf(m_currNode), name, sort);
            // The tree changes only after the data file's rename succeeded.
            m_currNode->setText(0, name);
            m_currNode->setData(0, Qt::UserRole, sort);
        } catch (const AppError& error) {
            reportError(m_session, error,
                        {QStringLiteral("主窗体--修改类名"), QString(), nullptr, ReportVariant::Full});
        }
        // A rename succeeds or fails once per call; only a duplicate name asks again.
        return;
    }
}

void MainCategoryTree::deleteClass() {
    if (!m_commands.requireLevel(SeniorOperator) || !highlightedClassNode() || m_nodeOrder.isEmpty())
        return;
    QTreeWidgetItem* node = m_currNode;
    const QString text = node->text(0);
    if (MessageBox::show(
            QStringLiteral("此操作会将该类『") + text +
                QStringLiteral(
                    "』和该类所包含的供应商一起删除，此操作不可恢复！\n\n删除前系统还会再让您确认一次。"),
            QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question, QStringLiteral("删除"),
            QMessageBox::No) != QMessageBox::Yes)
        return;
    const QChar kind = kindOf(node);
    if (kind != u'B' && kind != u'S')
        return;
    const qint64 id = idOf(node);
    const ClassStore::Kind classKind = kind == u'B' ? ClassStore::Kind::Big : ClassStore::Kind::Small;
    // The place is saved before showTree rebuilds the order.
    const int oldIndex = indexOfNode(node);
    const QString drawnText = QStringLiteral("该组有的供应商参与过相关项目，不允许删除该组！");
    // endBusy undoes the busy display and re-enables the window. Every path after the window is
    // disabled calls it, including the catch.
    const auto endBusy = [this] {
        m_widgets.progressBar->setVisible(false);
        m_widgets.stepLabel->setVisible(false);
        m_window->setEnabled(true);
    };
    try {
        // Checked before the second confirmation and before anything is disabled, so this early
        // return needs no endBusy.
        if (ClassStore::hasDrawnSuppliers(m_session.db(), classKind, id)) {
            MessageBox::warning(drawnText);
            return;
        }
        if (MessageBox::show(QStringLiteral("该类可以被完全删除，确实要删除『") + text +
                                 QStringLiteral("』吗？"),
                             QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                             QStringLiteral("删除"), QMessageBox::No) != QMessageBox::Yes)
            return;

        // Disabling the window, together with processEvents excluding user input, keeps input out
        // during the delete.
        m_window->setEnabled(false);
        const auto showStep = [this](const QString& step) {
            m_widgets.stepLabel->setText(QStringLiteral("正在删除供应商...\n") + step);
            m_widgets.stepLabel->adjustSize();
            // Centres the label in the window after adjustSize has fitted it to the new text.
            m_widgets.stepLabel->move((m_window->width() - m_widgets.stepLabel->width()) / 2,
                                      (m_window->height() - m_widgets.stepLabel->height()) / 2);
            m_widgets.stepLabel->raise();
            m_widgets.stepLabel->setVisible(true);
        };
        showStep(QString());
        // The bar shows a range of 0..1 at 0 until the first progress callback arrives.
        m_widgets.progressBar->setRange(0, 1);
        m_widgets.progressBar->setValue(0);
        m_widgets.progressBar->setVisible(true);
        // The suppliers, the class and its small classes go together or not at all.
        const ClassStore::DeleteOutcome outcome = ClassStore::deleteClass(
            m_session.db(), classKind, id, m_place.currBig, [&](qint64 done, qint64 total) {
                // The range is total+1, so the bar never reads full while the delete runs. Both
                // values are clamped to fit an int. E.g. done 100 of 250 gives range 0..251, value
                // 100 and "100 / 250".
                m_widgets.progressBar->setRange(0, int(std::min<qint64>(total + 1, INT_MAX)));
                showStep(QStringLiteral("%1 / %2").arg(done).arg(total));
                m_widgets.progressBar->setValue(int(std::min<qint64>(done, INT_MAX)));
                // Repaints the bar and label without handling clicks or keys.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        // The delete itself can still find drawn suppliers even after the check above passed.
        if (outcome == ClassStore::DeleteOutcome::Drawn) {
            endBusy();
            MessageBox::warning(drawnText);
            return;
        }
        endBusy();
        showTree();
        // Zeroing the scope and the nodes makes the next choice forced, so the list is shown
        // again.
        m_place.currBig = m_place.currSmall = 0;
        m_bigNode = m_smallNode = nullptr;
        // Picks the node one before the deleted one in the rebuilt order; an old index of 1 or 2
        // gives the root.
        chooseNode(nodeAt(std::max(1, oldIndex - 1)));
    } catch (const AppError& error) {
        endBusy();
        reportError(m_session, error,
                    {QStringLiteral("主窗体--删除类别"), QString(), m_window, ReportVariant::Full});
    }
}
