"""What the model-file checks share: each model file read and judged."""
import plistlib


def check_models(paths, problem):
    """Prints each file that problem(model) finds fault with; 1 when any does, else 0."""
    bad = 0
    for path in paths:
        with open(path, "rb") as file:
            model = plistlib.load(file)
        reason = problem(model)
        if reason:
            print(f"{path}: {reason}")
            bad += 1
    return 1 if bad else 0
