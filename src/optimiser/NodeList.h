#pragma once
// Operations shared by the doubly linked node lists of the optimiser (pieces,
// stock kinds, laid-out sheets): a node type with Prev and Next links.

namespace vetrix {

// Puts `node` in front of the list and clears the caller's pointer.
template <class Node>
void NodeList_Push(Node*& head, Node*& node) {
  if (!node) return;
  node->Next = head;
  node->Prev = nullptr;
  if (head) head->Prev = node;
  head = node;
  node = nullptr;
}

// Appends the list that starts at `node` to the end of `head`'s list.
template <class Node>
void NodeList_Join(Node*& head, Node* node) {
  if (!node) return;
  if (!head) {
    head = node;
    node->Prev = nullptr;
    return;
  }
  Node* last = head;
  while (last->Next) last = last->Next;
  last->Next = node;
  node->Prev = last;
}

// Reverses the list in place; returns the new head.
template <class Node>
Node* NodeList_Reverse(Node* head) {
  Node* result = nullptr;
  while (head) {
    Node* next = head->Next;
    head->Next = result;
    head->Prev = next;
    result = head;
    head = next;
  }
  if (result) result->Prev = nullptr;
  return result;
}

// A new list of clones (`clone(node)` gives one new node), in the same order.
template <class Node, class Clone>
Node* NodeList_Copy(const Node* head, Clone clone) {
  Node* first = nullptr;
  Node* last = nullptr;
  for (; head; head = head->Next) {
    Node* c = clone(head);
    c->Prev = last;
    if (last) last->Next = c; else first = c;
    last = c;
  }
  return first;
}

// Number of nodes.
template <class Node>
int NodeList_Count(const Node* head) {
  int n = 0;
  for (; head; head = head->Next) ++n;
  return n;
}

}  // namespace vetrix
