"""The table the accuracy scripts print: a row per class or word, the
whole, and what was read wrongly."""


def print_report(label, right, total, wrong, percent_each=False):
    print(f"{label:<10} right")
    for key in total:
        row = f"{key:<10} {right[key]:>2}/{total[key]:<2}"
        if percent_each:
            row += f" {100 * right[key] / total[key]:5.1f} %"
        print(row)
    all_right, all_total = sum(right.values()), sum(total.values())
    print(f"{'all':<10} {all_right}/{all_total} {100 * all_right / all_total:5.1f} %")
    if wrong:
        print("read wrongly:")
        print("\n".join(wrong))
