// Marks each item that has fallen below its reorder level.
def items = payload.collect { item ->
    item.reorder = item.quantity < item.reorderLevel
    item
}
return items
