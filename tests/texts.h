// The programs' texts that more than one test file expects, written by hand.
#pragma once

#include <string>

namespace texts {

// The console's notice when a number was expected and something else came.
// The prompt of the number follows it again, from the prompt's last newline
// on (the texts named ...Again below).
inline const std::string numberExpected = "Please enter a number.\n";

// staffroll
namespace staffroll {
// Each pass of the main loop begins with a newline, the menu and the prompt.
inline const std::string pass =
    "\n"
    "\nInstructions..."
    "\nOption = 0 -> Exit"
    "\nOption = 1 -> Delete"
    "\nOption = 2 -> Insert"
    "\nOption = 3 -> Display"
    "\nOption = 4 -> Employee IDs"
    "\n\nOption= ";
inline const std::string optionAgain = "Option= ";
inline const std::string fieldPrompts =
    "Employee ID: First Name: Middle Name: Last Name: Employee Age: Employee Salary: ";
inline const std::string modeMenu =
    "\nInstructions..."
    "\nOption = 0 -> Insert to the front"
    "\nOption = 1 -> Insert to the rear"
    "\nOption = 2 -> Insert next"
    "\n\nOption = ";
}  // namespace staffroll

// studentbook
namespace studentbook {
// Each pass begins with the title, the menu line and the prompt.
inline const std::string pass =
    "\n ### Linked List Operations ### \n\n"
    "\n Press 1-Insertion, 2-Deletion, 3-Search, 4-Display,5-Exit\n"
    "\n Your option ? ";
inline const std::string optionAgain = " Your option ? ";
inline const std::string pause = "\n\n\n\n  Press a Key to Continue . . . ";
inline const std::string end = "\n\n Terminating \n\n" + pause;
inline const std::string insertAt = "Insertion at: Press 1->Front 2->Back 3->Pos ? ";
inline const std::string details = "\n\nRead the Sid,Name, and Sem details ?";
inline const std::string detailsAgain = "Read the Sid,Name, and Sem details ?";
inline const std::string askPosition = " At What Position ? ";
inline const std::string askDelete = " Read the Student Id of the Node to be deleted ? ";
inline const std::string askSearch = " Read the Student Id of the Node to be Searched ? ";
inline const std::string overflow = " Out of Memory !! Overflow !!!";
}  // namespace studentbook

// namebook
namespace namebook {
inline const std::string menu =
    "1 add a name \n"
    "2 delete a name \n"
    "3 list all names \n"
    "4 search for name \n"
    "5 insert a name \n"
    "0 quit\n";
inline const std::string namePrompt = "Enter in name -- ";
inline const std::string idPrompt = "Enter in id -- ";
inline const std::string entry = namePrompt + idPrompt;
inline const std::string noMemory = "Out of memory: the name was not added.\n";
// One entry as the list shows it, and the search that finds none.
inline std::string shown(const std::string& name, long id) {
  return "Name ->" + name + "\nID   ->" + std::to_string(id) + "\n";
}
inline std::string notFound(const std::string& name) { return "Name " + name + " not found\n"; }
}  // namespace namebook

// staffcards
namespace staffcards {
inline const std::string start =
    "\n Welcome to demonstration of singly linked list \n"
    "---------------------------------------------\n"
    "Press 1 to INSERT a node into the list       \n"
    "Press 2 to DELETE a node from the list       \n"
    "Press 3 to DISPLAY the list                 \n"
    "Press 4 to SEARCH the list                   \n"
    "Press 5 to EXIT                              \n"
    "---------------------------------------------\n";
inline const std::string choice = "\n\n>> Enter your choice: ";
inline const std::string numberPrompt = "\n Enter the Employee Number      : ";
inline const std::string namePrompt = "Enter the Employee name        : ";
inline const std::string designationPrompt = "Enter the Employee Designation : ";
inline const std::string insertPrompts = numberPrompt + namePrompt + designationPrompt;
inline const std::string deletePrompt = "\n\n Enter the employee number to be deleted: ";
inline const std::string searchPrompt = "\n\n Enter the employee number to be searched: ";
inline const std::string numberAgain = " Enter the Employee Number      : ";
inline const std::string searchAgain = " Enter the employee number to be searched: ";
// One card as the program shows it, and what a deletion or a search writes.
inline std::string card(long number, const std::string& name, const std::string& designation) {
  return "\n Employee Details...\n"
         "\n Emp No       : " +
         std::to_string(number) + "\n Name           : " + name +
         "\n Designation    : " + designation +
         "\n"
         "-------------------------------------\n";
}
inline std::string deleted(const std::string& card) { return "\n Node deleted:" + card; }
inline std::string found(const std::string& card) { return "\n Key found:" + card; }
inline std::string notFound(long number) {
  return "\n Employee Number " + std::to_string(number) + " not found ";
}
}  // namespace staffcards

// mirrorscan
namespace mirrorscan {
inline const std::string title = "Enter data into the list\n";
inline const std::string numberPrompt = "Enter number: ";
inline const std::string continuePrompt = "Do you wish to continue [1/0]: ";
inline const std::string palindrome = "The linked list is a palindrome.\n";
inline const std::string notPalindrome = "The linked list is not a palindrome.\n";
inline const std::string noMemory = "Out of memory: the number was not stored; input ends here.\n";
}  // namespace mirrorscan

// wordpair
namespace wordpair {
inline const std::string prompt = "\n Please enter a value from the keyboard : ";
}  // namespace wordpair

}  // namespace texts
